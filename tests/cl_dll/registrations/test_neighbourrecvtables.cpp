// The receive tables the client builds at load for neighbouring areas' entities
// and records: each named, its properties in order with their kinds and their
// proxies (the kind's standard copy unless the class brings its own), the
// placeholder just before the list, and the client classes registered under
// the server's network names.
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Compares receive tables that other code defines with a written-out list of what they should
// contain. The tables are reached as external symbols, and ExpectedTables pairs each address with
// its name and ordered properties. IsStandardProxy reduces a property's proxy to standard or not,
// which is all the list records about it. A second test walks the registered client classes and
// checks that a network name leads to the right table.
extern RecvPropTable DT_Plasma;
extern RecvPropTable DT_ShadowControl;
extern RecvPropTable DT_WaterLODControl;
extern RecvPropTable DT_EntityParticleTrailInfo;
extern RecvPropTable DT_BaseEntity;

namespace neighbourrecvtablestest
{
enum ExpectedProxy_t
{
	PROXY_STANDARD,
	// Says only that the proxy is not the kind's standard copy; the test does not check which
	// function it is.
	PROXY_OWN,
};

struct ExpectedProp_t
{
	const char *m_pszName;
	RecvPropKind m_eKind;
	ExpectedProxy_t m_eProxy;
};

struct ExpectedTable_t
{
	RecvPropTable *m_pTable;
	const char *m_pszName;
	std::vector<ExpectedProp_t> m_Props;
};

const std::vector<ExpectedTable_t> &ExpectedTables()
{
	// A function-local static, so the list is built once, on the first call, and later calls share
	// it.
	static const std::vector<ExpectedTable_t> s_Tables = {
		{&DT_Plasma,
		 "DT_Plasma",
		 {{"baseclass", RECVPROP_DATATABLE, PROXY_STANDARD},
		  {"m_flStartScale", RECVPROP_FLOAT, PROXY_STANDARD},
		  {"m_flScale", RECVPROP_FLOAT, PROXY_OWN},
		  {"m_flScaleTime", RECVPROP_FLOAT, PROXY_OWN},
		  {"m_nFlags", RECVPROP_INT, PROXY_STANDARD},
		  {"m_nPlasmaModelIndex", RECVPROP_INT, PROXY_STANDARD},
		  {"m_nPlasmaModelIndex2", RECVPROP_INT, PROXY_STANDARD},
		  {"m_nGlowModelIndex", RECVPROP_INT, PROXY_STANDARD}}},
		{&DT_ShadowControl,
		 "DT_ShadowControl",
		 {{"baseclass", RECVPROP_DATATABLE, PROXY_STANDARD},
		  {"m_shadowDirection", RECVPROP_VECTOR, PROXY_STANDARD},
		  {"m_shadowColor", RECVPROP_INT, PROXY_STANDARD},
		  {"m_flShadowMaxDist", RECVPROP_FLOAT, PROXY_STANDARD}}},
		{&DT_WaterLODControl,
		 "DT_WaterLODControl",
		 {{"baseclass", RECVPROP_DATATABLE, PROXY_STANDARD},
		  {"m_flCheapWaterStartDistance", RECVPROP_FLOAT, PROXY_STANDARD},
		  {"m_flCheapWaterEndDistance", RECVPROP_FLOAT, PROXY_STANDARD}}},
		{&DT_EntityParticleTrailInfo,
		 "DT_EntityParticleTrailInfo",
		 {{"m_flLifetime", RECVPROP_FLOAT, PROXY_STANDARD},
		  {"m_flStartSize", RECVPROP_FLOAT, PROXY_STANDARD},
		  {"m_flEndSize", RECVPROP_FLOAT, PROXY_STANDARD}}},
	};
	return s_Tables;
}

// The plain copy of the kind, into a 4-byte member for integers.
bool IsStandardProxy(const RecvPropDesc &prop)
{
	switch (prop.m_RecvKind)
	{
	case RECVPROP_INT:
		return prop.m_ValueProxy == RecvProxy_Int32ToInt32;
	case RECVPROP_FLOAT:
		return prop.m_ValueProxy == RecvProxy_FloatToFloat;
	case RECVPROP_VECTOR:
		return prop.m_ValueProxy == RecvProxy_VectorToVector;
	case RECVPROP_DATATABLE:
		// A nested table is judged by its table proxy, a separate field from the value proxy used
		// by the other kinds.
		return prop.m_DataTableProxy == RecvProxy_DataTableToDataTable;
	// Kinds without an entry here, such as text, count as not standard, so a future row of that
	// kind would have to expect PROXY_OWN or be given a case.
	default:
		return false;
	}
}

TEST(NeighbourRecvTablesTest, EachTableHoldsItsPropertiesInOrder)
{
	for (const ExpectedTable_t &expected : ExpectedTables())
	{
		SCOPED_TRACE(expected.m_pszName);
		const RecvPropTable &table = *expected.m_pTable;
		ASSERT_NE(table.m_pNetTableName, nullptr);
		EXPECT_STREQ(table.m_pNetTableName, expected.m_pszName);
		// The loop runs to the table's own count and indexes the expected list with it, so unequal
		// counts must stop the test first.
		ASSERT_EQ(table.m_nProps, static_cast<int>(expected.m_Props.size()));
		// The property pointer refers to the entry after the placeholder, which makes index -1
		// valid, and the placeholder is not part of the count.
		EXPECT_STREQ(table.m_pProps[-1].m_pName, "should_never_see_this");
		for (int i = 0; i < table.m_nProps; ++i)
		{
			const RecvPropDesc &prop = table.m_pProps[i];
			const ExpectedProp_t &want = expected.m_Props[static_cast<size_t>(i)];
			SCOPED_TRACE(want.m_pszName);
			EXPECT_STREQ(prop.m_pName, want.m_pszName);
			EXPECT_EQ(prop.m_RecvKind, want.m_eKind);
			// Checked both ways: "m_flScale" fails if it has the plain float copy, and
			// "m_flStartScale" fails if it does not.
			EXPECT_EQ(IsStandardProxy(prop), want.m_eProxy == PROXY_STANDARD);
			if (prop.m_RecvKind == RECVPROP_DATATABLE)
			{
				// Each nested table in the list is the base entity's. DT_EntityParticleTrailInfo
				// has no "baseclass" row, so this is not reached for it.
				EXPECT_EQ(prop.m_pChildTable, &DT_BaseEntity);
			}
		}
	}
}

TEST(NeighbourRecvTablesTest, ThePlasmaAndWaterDetailClassesAreRegisteredWithTheirTables)
{
	const struct
	{
		const char *m_pszNetworkName;
		RecvPropTable *m_pTable;
	} cases[] = {{"CPlasma", &DT_Plasma},
				 {"CWaterLODControl", &DT_WaterLODControl},
				 {"CShadowControl", &DT_ShadowControl}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszNetworkName);
		// The walk goes on after a match, so a name registered twice gives 2 and fails, just as a
		// missing one gives 0.
		int nFound = 0;
		for (ClientClassRegistration *pClass = ClientClassListHead(); pClass; pClass = pClass->m_pNext)
		{
			if (std::strcmp(pClass->m_pNetworkName, entry.m_pszNetworkName) != 0)
				continue;
			++nFound;
			EXPECT_EQ(pClass->m_pRecvTable, entry.m_pTable);
			EXPECT_NE(pClass->m_pCreateFn, nullptr);
			// These classes are created as entities, so the create function must be set and the
			// event one must be null.
			EXPECT_EQ(pClass->m_pCreateEventFn, nullptr);
		}
		EXPECT_EQ(nFound, 1);
	}
}
} // namespace neighbourrecvtablestest
