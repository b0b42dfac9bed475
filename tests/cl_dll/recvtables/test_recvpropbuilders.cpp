// The receive-property builders: kinds, defaults and the standard proxy each
// chooses, the table macros with their placeholder and base-class link, and the
// two generated table shapes (arrays as tables, growable vectors).
#include "support/testsupport.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/recvtables/proxyvalue.h"
#include "ostrum1/containers/utlvector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{
// These tests build property descriptions and compare their fields, then play the engine's part by
// calling the proxies on real objects. A data-table proxy turns an object pointer into the one its
// nested table works on, and a value proxy then stores a received value there. The sample structs
// supply the offsets for the tables declared at file scope, which several tests share. For
// growable vectors the length has to be received before the elements.
struct CSampleBase
{
	int m_nHealth = 0;
	float m_flSpeed = 0.0f;
};

struct CSampleDerived : CSampleBase
{
	// The size matches the buffer size of 4 given in the derived table.
	char m_szName[4] = {};
};
} // namespace

RECEIVE_TABLE_BEGIN(DT_SampleBase)
	MakeRecvPropInt("m_nHealth", offsetof(CSampleBase, m_nHealth)),
	MakeRecvPropFloat("m_flSpeed", offsetof(CSampleBase, m_flSpeed)),
RECEIVE_TABLE_END(DT_SampleBase);

// The link to the base table takes index 0, which makes m_szName index 1 and the count 2.
RECEIVE_TABLE_BEGIN_DERIVED(DT_SampleDerived, DT_SampleBase)
	MakeRecvPropString("m_szName", offsetof(CSampleDerived, m_szName), 4),
RECEIVE_TABLE_END(DT_SampleDerived);

namespace
{
TEST(RecvPropBuildersTest, IntChoosesTheStandardProxyBySize)
{
	const struct
	{
		// Sizes 2 and 4 have proxies of their own. The 3 and 8 rows pin down the fallback: a size
		// with no match gets the 8-bit proxy, not a wider one.
		int m_nSize;
		RecvValueProxyFn m_Expected;
	} cases[] = {
		{1, RecvProxy_Int32ToInt8}, {3, RecvProxy_Int32ToInt8},	  {8, RecvProxy_Int32ToInt8},
		{2, RecvProxy_Int32ToInt16}, {4, RecvProxy_Int32ToInt32},
	};
	for (const auto &c : cases)
		EXPECT_EQ(MakeRecvPropInt("m_n", 0, c.m_nSize).m_ValueProxy, c.m_Expected) << c.m_nSize;
	// A proxy passed in wins over the size, which would have chosen the 16-bit one here.
	EXPECT_EQ(MakeRecvPropInt("m_n", 0, 2, 0, RecvProxy_FloatToFloat).m_ValueProxy, RecvProxy_FloatToFloat);
}

TEST(RecvPropBuildersTest, KindsDefaultsAndStandardProxies)
{
	RecvPropDesc intProp = MakeRecvPropInt("m_nCount", 16, 4, 0x40);
	EXPECT_STREQ(intProp.m_pName, "m_nCount");
	EXPECT_EQ(intProp.m_RecvKind, RECVPROP_INT);
	EXPECT_EQ(intProp.m_nOffset, 16);
	EXPECT_EQ(intProp.m_nFlags, 0x40);
	// A stride of -1 with a count of 1 marks a property that is not an array.
	EXPECT_EQ(intProp.m_nElementStride, -1);
	EXPECT_EQ(intProp.m_nElementCount, 1);
	EXPECT_EQ(intProp.m_pChildTable, nullptr);

	EXPECT_EQ(MakeRecvPropFloat("m_fl", 0).m_RecvKind, RECVPROP_FLOAT);
	EXPECT_EQ(MakeRecvPropFloat("m_fl", 0).m_ValueProxy, RecvProxy_FloatToFloat);
	EXPECT_EQ(MakeRecvPropVector("m_vec", 0).m_RecvKind, RECVPROP_VECTOR);
	EXPECT_EQ(MakeRecvPropVector("m_vec", 0).m_ValueProxy, RecvProxy_VectorToVector);
	RecvPropDesc text = MakeRecvPropString("m_sz", 8, 32);
	EXPECT_EQ(text.m_RecvKind, RECVPROP_STRING);
	EXPECT_EQ(text.m_nStringBufferSize, 32);
	EXPECT_EQ(text.m_ValueProxy, RecvProxy_StringToString);

	RecvPropDesc array = MakeRecvPropArray(4, 8, "m_Counts");
	EXPECT_EQ(array.m_RecvKind, RECVPROP_ARRAY);
	EXPECT_EQ(array.m_nOffset, 0);
	EXPECT_EQ(array.m_nElementCount, 4);
	EXPECT_EQ(array.m_nElementStride, 8);
	EXPECT_EQ(array.m_pArrayElementProp, nullptr);

	RecvPropDesc table = MakeRecvPropDataTable("m_Inner", 24, 0, &DT_SampleBase);
	EXPECT_EQ(table.m_RecvKind, RECVPROP_DATATABLE);
	EXPECT_EQ(table.m_pChildTable, &DT_SampleBase);
	EXPECT_EQ(table.m_DataTableProxy, RecvProxy_DataTableToDataTable);
}

TEST(RecvPropBuildersTest, TablesLeaveThePlaceholderOutAndLinkTheirBase)
{
	ASSERT_EQ(DT_SampleBase.m_nProps, 2);
	EXPECT_STREQ(DT_SampleBase.m_pNetTableName, "DT_SampleBase");
	// The property pointer starts one past the placeholder, so index -1 reaches it. That holds
	// only for tables laid out this way, with an entry in front of the first counted one.
	EXPECT_STREQ(DT_SampleBase.m_pProps[-1].m_pName, "should_never_see_this");
	EXPECT_EQ(DT_SampleBase.m_pProps[-1].m_RecvKind, RECVPROP_INT);
	EXPECT_STREQ(DT_SampleBase.m_pProps[0].m_pName, "m_nHealth");
	EXPECT_EQ(DT_SampleBase.m_pDecoder, nullptr);
	EXPECT_FALSE(DT_SampleBase.m_bInitialized);

	ASSERT_EQ(DT_SampleDerived.m_nProps, 2);
	const RecvPropDesc &base = DT_SampleDerived.m_pProps[0];
	EXPECT_STREQ(base.m_pName, "baseclass");
	EXPECT_EQ(base.m_RecvKind, RECVPROP_DATATABLE);
	EXPECT_EQ(base.m_nOffset, 0);
	EXPECT_EQ(base.m_pChildTable, &DT_SampleBase);
	CSampleDerived object;
	void *pNested = nullptr;
	// The base part sits at offset 0, so the proxy has to hand back the derived object's own
	// address.
	base.m_DataTableProxy(&base, &pNested, &object, 1);
	EXPECT_EQ(pNested, &object);
}

TEST(RecvPropBuildersTest, ArrayAsTableNamesEachElement)
{
	RecvPropDesc array =
		MakeRecvPropArrayAsTable("m_flScores", 40, 12, 3, MakeRecvPropFloat("m_flScores", 0));
	EXPECT_EQ(array.m_RecvKind, RECVPROP_DATATABLE);
	EXPECT_EQ(array.m_nOffset, 40);
	EXPECT_EQ(array.m_nFlags, 0);
	EXPECT_EQ(array.m_DataTableProxy, RecvProxy_DataTableToDataTable);
	const RecvPropTable *pTable = array.m_pChildTable;
	ASSERT_NE(pTable, nullptr);
	EXPECT_STREQ(pTable->m_pNetTableName, "m_flScores");
	ASSERT_EQ(pTable->m_nProps, 3);
	const char *names[] = {"000", "001", "002"};
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_STREQ(pTable->m_pProps[i].m_pName, names[i]);
		// Element offsets count from the start of the array, giving 0, 12 and 24; the 40 stays on
		// the outer property alone.
		EXPECT_EQ(pTable->m_pProps[i].m_nOffset, i * 12);
		EXPECT_EQ(pTable->m_pProps[i].m_RecvKind, RECVPROP_FLOAT);
		EXPECT_STREQ(pTable->m_pProps[i].m_pParentArrayName, "m_flScores");
	}
}

TEST(RecvPropBuildersTest, GeneratedTablesRefuseMoreThan256Elements)
{
	// The trap turns a fatal error into an exception, so the loop below can go through every
	// refused count in one run.
	testsupport::CFatalErrorTrap trap;
	RecvPropDesc element = MakeRecvPropInt("m_n", 0);
	// 256 is the largest count accepted, and 257 below is the first one refused.
	EXPECT_NO_THROW(MakeRecvPropArrayAsTable("m_nMost", 0, 4, 256, element));
	EXPECT_NO_THROW(MakeRecvPropVectorList("m_Most", 0, 4, nullptr, nullptr, 256, element));
	const struct
	{
		const char *m_pszName;
		int m_nCount;
		// Picks the builder for the row. The zero count is tried on the vector list and the
		// negative one on the array.
		bool m_bVectorList;
	} refused[] = {{"m_nBig", 257, false}, {"m_nNegative", -1, false}, {"m_Big", 257, true}, {"m_Empty", 0, true}};
	for (const auto &c : refused)
	{
		try
		{
			if (c.m_bVectorList)
				MakeRecvPropVectorList(c.m_pszName, 0, 4, nullptr, nullptr, c.m_nCount, element);
			else
				MakeRecvPropArrayAsTable(c.m_pszName, 0, 4, c.m_nCount, element);
			ADD_FAILURE() << c.m_pszName << " was accepted";
		}
		catch (const testsupport::FatalError &error)
		{
			// The error has to name the property, so that the faulty table can be found from the
			// message.
			EXPECT_NE(std::string(error.what()).find(c.m_pszName), std::string::npos) << error.what();
		}
	}
}

// An object holding a vector the list fills, and the calls its functions saw.
struct CPointsHolder
{
	// Sits in front of the vector and must still be 7 at the end, which shows that nothing was
	// stored at the start of the holder.
	int m_nOther = 7;
	CUtlVector<int> m_Points;
	std::vector<std::string> m_Calls;
};

void ResizePoints(void *pObject, int nOffset, int nLength)
{
	CPointsHolder *pHolder = static_cast<CPointsHolder *>(pObject);
	// The offset arriving here is the vector's place in the holder, although the list property
	// itself reports offset 0.
	EXPECT_EQ(nOffset, static_cast<int>(offsetof(CPointsHolder, m_Points)));
	// Emptying first makes the final count exactly nLength, whatever the vector held before.
	pHolder->m_Points.RemoveAll();
	pHolder->m_Points.GrowVector(nLength);
	pHolder->m_Calls.push_back("resize " + std::to_string(nLength));
}

void EnsurePointsCapacity(void *pObject, int, int nCount)
{
	CPointsHolder *pHolder = static_cast<CPointsHolder *>(pObject);
	// Reserves room only; the count stays as it was until the resize function runs.
	pHolder->m_Points.EnsureCapacity(nCount);
	pHolder->m_Calls.push_back("capacity " + std::to_string(nCount));
}

TEST(RecvPropBuildersTest, VectorListResizesBeforeItStoresElements)
{
	// GCC can warn about offsetof on a type that is not standard-layout, as a holder of containers
	// may be, so the warning is turned off for this one statement.
	_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"");
	RecvPropDesc list = MakeRecvPropVectorList("m_Points", offsetof(CPointsHolder, m_Points), sizeof(int),
											   ResizePoints, EnsurePointsCapacity, 8, MakeRecvPropInt("m_Points", 0));
	_Pragma("GCC diagnostic pop");
	EXPECT_EQ(list.m_RecvKind, RECVPROP_DATATABLE);
	EXPECT_EQ(list.m_nOffset, 0);
	const RecvPropTable *pElements = list.m_pChildTable;
	ASSERT_NE(pElements, nullptr);
	EXPECT_STREQ(pElements->m_pNetTableName, "_ST_m_Points_8");
	// One length entry and eight elements make nine, so element i is at index i + 1.
	ASSERT_EQ(pElements->m_nProps, 9);
	const RecvPropDesc &lengthProxy = pElements->m_pProps[0];
	EXPECT_STREQ(lengthProxy.m_pName, "lengthproxy");
	const RecvPropTable *pLength = lengthProxy.m_pChildTable;
	ASSERT_NE(pLength, nullptr);
	EXPECT_STREQ(pLength->m_pNetTableName, "_LPT_m_Points_8");
	ASSERT_EQ(pLength->m_nProps, 1);
	EXPECT_STREQ(pLength->m_pProps[0].m_pName, "lengthprop8");
	EXPECT_STREQ(pElements->m_pProps[1].m_pName, "000");
	EXPECT_STREQ(pElements->m_pProps[8].m_pName, "007");
	// In an element's property the stride field carries the element's index, here 7 for the one
	// named "007".
	EXPECT_EQ(pElements->m_pProps[8].m_nElementStride, 7);

	// Received as the engine walks the table: the length through its nested
	// table first, then the elements sent.
	CPointsHolder holder;
	void *pObject = nullptr;
	list.m_DataTableProxy(&list, &pObject, &holder, 1);
	ASSERT_EQ(pObject, &holder);
	void *pLengthObject = nullptr;
	lengthProxy.m_DataTableProxy(&lengthProxy, &pLengthObject, pObject, 1);
	ASSERT_EQ(pLengthObject, &holder);
	// Five of the eight possible elements arrive, so the resize must follow the received length
	// and not the maximum.
	RecvValue length = IntValue(pLength->m_pProps[0], 5);
	pLength->m_pProps[0].m_ValueProxy(&length, pLengthObject, pLengthObject);
	for (int i = 0; i < 5; ++i)
	{
		const RecvPropDesc &element = pElements->m_pProps[i + 1];
		RecvValue value = IntValue(element, 100 + i);
		element.m_ValueProxy(&value, pObject, static_cast<char *>(pObject) + element.m_nOffset);
	}

	// Capacity is reserved once for the maximum, then the vector is resized to the received
	// length. Both come before any element is stored, as an element needs its slot to exist.
	EXPECT_EQ(holder.m_Calls, (std::vector<std::string>{"capacity 8", "resize 5"}));
	ASSERT_EQ(holder.m_Points.Count(), 5);
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(holder.m_Points[i], 100 + i);
	EXPECT_EQ(holder.m_nOther, 7);
}

// Data-table elements: each element's nested table is read into that element.
struct CPair
{
	int m_nA = 0;
	int m_nB = 0;
};

struct CPairsHolder
{
	CUtlVector<CPair> m_Pairs;
};

// Works like ResizePoints but ignores the offset and reaches the vector by name, which is why the
// list below can pass 0.
void ResizePairs(void *pObject, int, int nLength)
{
	CUtlVector<CPair> &pairs = static_cast<CPairsHolder *>(pObject)->m_Pairs;
	pairs.RemoveAll();
	pairs.GrowVector(nLength);
}

void EnsurePairsCapacity(void *pObject, int, int nCount)
{
	static_cast<CPairsHolder *>(pObject)->m_Pairs.EnsureCapacity(nCount);
}
} // namespace

RECEIVE_TABLE_BEGIN(DT_SamplePair)
	MakeRecvPropInt("m_nA", offsetof(CPair, m_nA)),
	MakeRecvPropInt("m_nB", offsetof(CPair, m_nB)),
RECEIVE_TABLE_END(DT_SamplePair);

namespace
{
TEST(RecvPropBuildersTest, VectorListOfTablesLeadsIntoEachElement)
{
	RecvPropDesc list = MakeRecvPropVectorList("m_Pairs", 0, sizeof(CPair), ResizePairs, EnsurePairsCapacity, 4,
											   MakeRecvPropDataTable("m_Pairs", 0, 0, &DT_SamplePair));
	CPairsHolder holder;
	const RecvPropTable *pElements = list.m_pChildTable;
	void *pLengthObject = nullptr;
	// The list's own proxy is skipped and the holder passed straight in, since that proxy only
	// hands on the same object.
	pElements->m_pProps[0].m_DataTableProxy(&pElements->m_pProps[0], &pLengthObject, &holder, 1);
	const RecvPropDesc &lengthProp = pElements->m_pProps[0].m_pChildTable->m_pProps[0];
	RecvValue length = IntValue(lengthProp, 3);
	// This makes the vector three long; without it the third element's proxy would have no element
	// to point to.
	lengthProp.m_ValueProxy(&length, pLengthObject, pLengthObject);

	// Index 3 is the third element, m_Pairs[2], because index 0 holds the length.
	const RecvPropDesc &third = pElements->m_pProps[3];
	EXPECT_EQ(third.m_pChildTable, &DT_SamplePair);
	void *pElement = nullptr;
	third.m_DataTableProxy(&third, &pElement, &holder, 1);
	ASSERT_EQ(pElement, &holder.m_Pairs[2]);
	RecvValue b = IntValue(DT_SamplePair.m_pProps[1], 42);
	// The caller adds the field's offset to the element's address, as the nested table's offsets
	// count from the start of one CPair.
	DT_SamplePair.m_pProps[1].m_ValueProxy(&b, pElement, static_cast<char *>(pElement) + offsetof(CPair, m_nB));
	EXPECT_EQ(holder.m_Pairs[2].m_nB, 42);
	// The neighbour keeps its 0, so the value went into the chosen element alone.
	EXPECT_EQ(holder.m_Pairs[1].m_nB, 0);
}
} // namespace
