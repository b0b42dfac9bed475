// A sample network table defined the way every table of the libraries is, read
// back through the table walker: structure first, then the values the proxies
// produce for an object.
#include "ostrum1/mathlib/vector.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendpropvectorlist.h"
#include "ostrum1/network/sendtable.h"
#include "ostrum1/network/sendtablewalker.h"
#include "ostrum1/containers/utlvector.h"
#include "support/testsupport.h"

#include <cstddef>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
struct CSampleInner
{
	// Also serves as a client slot in HideWhenNegative: a negative kind hides the table, any other
	// kind names its one recipient.
	short m_nKind;
	float m_flScale;
};

struct CSampleEntity
{
	int m_nHealth;
	unsigned char m_nFlags;
	float m_flSpeed;
	Vector m_vecOrigin;
	QAngle m_angRotation;
	char m_szName[16];
	CSampleInner m_Inner;
	CSampleInner *m_pLinked;
	int m_nAmmo[4];
	// How many of the four m_nAmmo elements are sent; SampleAmmoLength answers with it.
	int m_nAmmoCount;
	float m_flScores[3];
	CUtlVector<int> m_Points;
};

// Shared by all tests that use EnsureSampleCapacity, so the values fixture sets it back to zero
// before each of its tests.
int g_nEnsureCapacityCalls = 0;

// The vector list code knows only an object and a byte offset, so this callback supplies the
// element type. The cast holds only if the offset is that of a CUtlVector<int> member.
void EnsureSampleCapacity(void *pObject, int nMemberOffset, int nCount)
{
	++g_nEnsureCapacityCalls;
	reinterpret_cast<CUtlVector<int> *>(static_cast<char *>(pObject) + nMemberOffset)->EnsureCapacity(nCount);
}

// Makes the vector hold exactly the values.
void SetPoints(CUtlVector<int> &points, const std::vector<int> &values)
{
	// Drops the old memory first, so that a later check of the allocated size sees growth done by
	// the table read and not capacity left from earlier values.
	points.Purge();
	points.EnsureCapacity(static_cast<int>(values.size()));
	for (int value : values)
		points.AddToTail(value);
}

// Length proxies get the whole struct rather than the array, because the count lives in a
// different member.
int SampleAmmoLength(const void *pStruct)
{
	return static_cast<const CSampleEntity *>(pStruct)->m_nAmmoCount;
}

// A table proxy that decides both whether and to whom the nested table goes. pData already points
// at the CSampleInner. Returning null leaves the whole table out; otherwise the set shrinks to one
// client, so kind 2 sends to client 2 alone.
const void *HideWhenNegative(const SendProp *, const void *, const void *pData, CSendProxyRecipients *pRecipients)
{
	const CSampleInner *pInner = static_cast<const CSampleInner *>(pData);
	if (pInner->m_nKind < 0)
		return nullptr;
	pRecipients->SetOnly(pInner->m_nKind);
	return pData;
}
} // namespace

// Both the embedded m_Inner and the pointed-to m_pLinked use this table, so its offsets count from
// the start of a CSampleInner, not from the entity.
SEND_TABLE_BEGIN(DT_SampleInner)
	MakeSendPropInt("m_nKind", offsetof(CSampleInner, m_nKind), 2, 4),
	MakeSendPropFloat("m_flScale", offsetof(CSampleInner, m_flScale), 4, 10, SENDFLAG_ROUNDDOWN, 0.0f, 8.0f),
SEND_TABLE_END(DT_SampleInner);

// Order matters here: the array entry takes the entry directly before it as its element, so
// nothing may come between the two m_nAmmo lines. A bit count of -1 derives the width from the
// member size, and SENDPROP_DEFAULT_HIGH derives the upper bound from the bit count. The exclusion
// at the end names a property of another table and has no member behind it.
SEND_TABLE_BEGIN(DT_SampleEntity)
	MakeSendPropInt("m_nHealth", offsetof(CSampleEntity, m_nHealth), 4, 10),
	MakeSendPropInt("m_nFlags", offsetof(CSampleEntity, m_nFlags), 1, -1, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flSpeed", offsetof(CSampleEntity, m_flSpeed), 4, 12, 0, 0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_vecOrigin", offsetof(CSampleEntity, m_vecOrigin), 12, 0, SENDFLAG_COORD | SENDFLAG_FREQUENT,
					   0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropAngles("m_angRotation", offsetof(CSampleEntity, m_angRotation), 12, 13, SENDFLAG_FREQUENT),
	MakeSendPropString("m_szName", offsetof(CSampleEntity, m_szName), 16),
	MakeSendPropDataTable("m_Inner", offsetof(CSampleEntity, m_Inner), &DT_SampleInner, HideWhenNegative),
	MakeSendPropDataTable("m_pLinked", offsetof(CSampleEntity, m_pLinked), &DT_SampleInner,
						  NetProxy_TableThroughPointer),
	MakeSendPropInt("m_nAmmo", offsetof(CSampleEntity, m_nAmmo), 4, 9),
	MakeSendPropArray(4, sizeof(int), "m_nAmmo", SampleAmmoLength),
	MakeSendPropArrayAsTable("m_flScores", offsetof(CSampleEntity, m_flScores), sizeof(float), 3,
							 MakeSendPropFloat("m_flScores", 0, 4, 8, 0, 0.0f, 100.0f)),
	MakeSendPropVectorList("m_Points", offsetof(CSampleEntity, m_Points), sizeof(int), EnsureSampleCapacity, 8,
						   MakeSendPropInt("m_Points", 0, 4, 6, SENDFLAG_UNSIGNED)),
	MakeSendPropExclude("DT_BaseEntity", "m_vecOrigin"),
SEND_TABLE_END(DT_SampleEntity);

namespace
{
// Everything a structural walk reports, by dotted path ("m_Inner.m_nKind").
class CStructureRecorder : public ISendTableVisitor
{
public:
	// Pushes one path part for each table entered. The root has no owner and pushes an empty
	// string, so that LeaveTable can pop without a special case.
	void EnterTable(const SendPropTable &table, const SendProp *pOwner, int nDepth) override
	{
		m_Tables.push_back(std::string(nDepth, '>') + table.m_pszName);
		m_Path.push_back(pOwner ? std::string(pOwner->m_pName) + "." : std::string());
	}
	void LeaveTable(const SendPropTable &, int) override { m_Path.pop_back(); }
	void VisitProp(const SendPropVisit &visit) override
	{
		std::string path;
		for (const std::string &part : m_Path)
			path += part;
		path += visit.m_pProp->m_pName;
		m_Order.push_back(path);
		// A later visit with the same path replaces the earlier one here, while m_Order keeps
		// both. In the sample table this happens to m_vecOrigin, whose exclusion entry comes last.
		m_Visits[path] = visit;
	}

	std::vector<std::string> m_Tables;
	std::vector<std::string> m_Order;
	std::map<std::string, SendPropVisit> m_Visits;

private:
	// Stack of owner names, each ending in a dot; its depth follows the tables currently open, and
	// joining it gives the prefix of a property's path.
	std::vector<std::string> m_Path;
};

TEST(SendTableTest, SetUpLeavesThePlaceholderOut)
{
	EXPECT_STREQ(DT_SampleInner.m_pszName, "DT_SampleInner");
	ASSERT_EQ(DT_SampleInner.m_nProps, 2);
	EXPECT_STREQ(DT_SampleInner.m_pProps[0].m_pName, "m_nKind");
	// The placeholder stays in memory just in front of the first real property, which is why index
	// -1 may be read on a table built by the macros.
	EXPECT_STREQ(DT_SampleInner.m_pProps[-1].m_pName, "should_never_see_this");
	EXPECT_EQ(DT_SampleInner.m_pEnginePrecalc, nullptr);
	EXPECT_FALSE(DT_SampleInner.m_bEngineInitialized);

	EXPECT_STREQ(DT_SampleEntity.m_pszName, "DT_SampleEntity");
	// An array and its element count as two entries, and the exclusion counts as well.
	EXPECT_EQ(DT_SampleEntity.m_nProps, 13);
}

// Walks the sample table's structure before each test. No object is involved, so these tests see
// the definitions and not values.
class SendTableWalkTest : public ::testing::Test
{
protected:
	void SetUp() override { WalkSendTable(DT_SampleEntity, m_Recorder); }

	const SendProp &Prop(const std::string &path)
	{
		auto it = m_Recorder.m_Visits.find(path);
		if (it == m_Recorder.m_Visits.end())
		{
			ADD_FAILURE() << "no property " << path;
			// Static because a reference is returned: a wrong path is reported as a failure, yet
			// the caller still gets a valid object to read from.
			static SendProp s_Missing;
			return s_Missing;
		}
		return *it->second.m_pProp;
	}

	CStructureRecorder m_Recorder;
};

TEST_F(SendTableWalkTest, PropertiesInTableOrderWithNestedTables)
{
	// A property that owns a table comes before that table's contents. m_nAmmo appears once, since
	// the element is reported along with its array and not by itself. A vector list opens with its
	// length table, and the final m_vecOrigin is the exclusion.
	const std::vector<std::string> expected = {
		"m_nHealth", "m_nFlags", "m_flSpeed", "m_vecOrigin", "m_angRotation", "m_szName",
		"m_Inner", "m_Inner.m_nKind", "m_Inner.m_flScale",
		"m_pLinked", "m_pLinked.m_nKind", "m_pLinked.m_flScale",
		"m_nAmmo",
		"m_flScores", "m_flScores.000", "m_flScores.001", "m_flScores.002",
		"m_Points", "m_Points.lengthproxy", "m_Points.lengthproxy.lengthprop8",
		"m_Points.000", "m_Points.001", "m_Points.002", "m_Points.003",
		"m_Points.004", "m_Points.005", "m_Points.006", "m_Points.007",
		"m_vecOrigin",
	};
	EXPECT_EQ(m_Recorder.m_Order, expected);

	// The number of '>' signs is the depth. The length table sits inside the list's own table and
	// therefore shows two.
	const std::vector<std::string> tables = {
		"DT_SampleEntity", ">DT_SampleInner", ">DT_SampleInner", ">m_flScores", ">_ST_m_Points_8", ">>_LPT_m_Points_8",
	};
	EXPECT_EQ(m_Recorder.m_Tables, tables);
}

TEST_F(SendTableWalkTest, BitsFlagsAndProxies)
{
	EXPECT_EQ(Prop("m_nHealth").m_nBitCount, 10);
	EXPECT_EQ(Prop("m_nHealth").m_ValueProxy, NetProxy_Int32);
	// The table gives -1 bits for a one-byte member, which becomes 8.
	EXPECT_EQ(Prop("m_nFlags").m_nBitCount, 8);
	EXPECT_EQ(Prop("m_nFlags").m_ValueProxy, NetProxy_UInt8);
	// No upper bound was given, so it comes from the 12 bits: 2^12 = 4096.
	EXPECT_EQ(Prop("m_flSpeed").m_flHigh, 4096.0f);
	// Steps divided by range: 12 bits give 4095 steps over 0 to 4096.
	EXPECT_EQ(Prop("m_flSpeed").m_flQuantScale, 4095.0f / 4096.0f);
	EXPECT_EQ(Prop("m_vecOrigin").m_nBitCount, 0);
	EXPECT_EQ(Prop("m_angRotation").m_nFlags, SENDFLAG_FREQUENT);
	EXPECT_EQ(Prop("m_angRotation").m_flHigh, 360.0f);
	// HideWhenNegative may change the recipients, so this table is not marked as passing through,
	// unlike m_pLinked below.
	EXPECT_EQ(Prop("m_Inner").m_nFlags, 0);
	EXPECT_EQ(Prop("m_Inner.m_nKind").m_ValueProxy, NetProxy_Int16);
	// Rounding down lowers the upper bound by one step of the range, 8 / 2^10, which gives
	// 7.9921875.
	EXPECT_EQ(Prop("m_Inner.m_flScale").m_flHigh, 8.0f - 8.0f / 1024.0f);
	EXPECT_EQ(Prop("m_pLinked").m_nFlags, SENDFLAG_PASSTHROUGH);
}

TEST_F(SendTableWalkTest, ArrayReportsItsElement)
{
	const SendPropVisit &array = m_Recorder.m_Visits.at("m_nAmmo");
	EXPECT_EQ(array.m_pProp->m_PropKind, SENDPROP_ARRAY);
	ASSERT_NE(array.m_pArrayElement, nullptr);
	EXPECT_EQ(array.m_pArrayElement, array.m_pProp - 1);
	EXPECT_EQ(array.m_pArrayElement->m_nBitCount, 9);
	// The count itself ranges from 0 to 4; these five values need 3 bits, as 2 bits stop at 3.
	EXPECT_EQ(array.m_pProp->GetNumArrayLengthBits(), 3);
}

TEST_F(SendTableWalkTest, ArrayAsTableElements)
{
	const SendProp &scores = Prop("m_flScores");
	EXPECT_EQ(scores.m_nFlags, SENDFLAG_PASSTHROUGH);
	// The generated elements are renamed to their index, so the property they were made from is
	// kept here under its own name.
	ASSERT_NE(scores.m_pElementProp, nullptr);
	EXPECT_STREQ(scores.m_pElementProp->m_pName, "m_flScores");
	const char *names[] = {"000", "001", "002"};
	for (int i = 0; i < 3; ++i)
	{
		const SendProp &element = Prop(std::string("m_flScores.") + names[i]);
		// The array is laid out by plain offsets, one float of 4 bytes apart, starting from the
		// table's data.
		EXPECT_EQ(element.m_nOffset, i * 4);
		EXPECT_STREQ(element.m_pSecondName, "m_flScores");
		EXPECT_EQ(element.m_nBitCount, 8);
		EXPECT_EQ(element.m_flHigh, 100.0f);
	}
}

TEST_F(SendTableWalkTest, VectorListTables)
{
	const SendProp &list = Prop("m_Points");
	// The list passes the whole object down to its child table, so its own offset is 0 and the
	// place of the vector is kept in m_pExtra.
	EXPECT_EQ(list.m_nOffset, 0);
	EXPECT_EQ(list.m_nFlags, SENDFLAG_PASSTHROUGH);
	ASSERT_NE(list.m_pExtra, nullptr);
	EXPECT_EQ(list.m_pExtra->m_nMaxCount, 8);
	EXPECT_EQ(list.m_pExtra->m_nMemberOffset, static_cast<int>(offsetof(CSampleEntity, m_Points)));
	EXPECT_EQ(list.m_pExtra->m_nElementStride, static_cast<int>(sizeof(int)));
	// One entry for the length table plus eight elements.
	EXPECT_EQ(list.m_pChildTable->m_nProps, 9);

	const SendProp &length = Prop("m_Points.lengthproxy.lengthprop8");
	EXPECT_EQ(length.m_nBitCount, 4);
	EXPECT_EQ(length.m_nFlags, SENDFLAG_UNSIGNED);

	for (int i = 0; i < 8; ++i)
	{
		const SendProp &element = Prop(std::string("m_Points.00") + std::to_string(i));
		EXPECT_EQ(element.m_nOffset, 0);
		// On an element this field holds its index, not a distance in bytes. The byte distance is
		// in the m_pExtra shared with the list, and the offset stays 0 because the vector's memory
		// is not at a fixed place within the object.
		EXPECT_EQ(element.m_nElementStride, i);
		EXPECT_EQ(element.m_nBitCount, 6);
		EXPECT_EQ(element.m_pExtra, list.m_pExtra);
	}
}

TEST(SendPropVectorListTest, LengthBitsFollowTheMaximum)
{
	// Pairs of maximum count and expected bits. The length runs from 0 up to and including the
	// maximum, so 255 fits 8 bits while 256 needs a ninth.
	const int cases[][2] = {{1, 1}, {8, 4}, {255, 8}, {256, 9}};
	for (const auto &c : cases)
	{
		SendProp list = MakeSendPropVectorList("m_List", 0, 4, EnsureSampleCapacity, c[0],
											   MakeSendPropInt("m_List", 0, 4, 8));
		const SendPropTable &table = *list.m_pChildTable;
		EXPECT_EQ(table.m_nProps, c[0] + 1);
		EXPECT_EQ(std::string(table.m_pszName), std::string("_ST_m_List_") + std::to_string(c[0]));
		const SendProp &length = table.m_pProps[0].m_pChildTable->m_pProps[0];
		EXPECT_EQ(std::string(length.m_pName), std::string("lengthprop") + std::to_string(c[0]));
		EXPECT_EQ(length.m_nBitCount, c[1]) << c[0];
		char lastName[16];
		// Names count from 000, but index 0 of the table is the length entry. For a maximum of 256
		// the entry at index 256 is thus named "255".
		snprintf(lastName, sizeof(lastName), "%03d", c[0] - 1);
		EXPECT_STREQ(table.m_pProps[c[0]].m_pName, lastName);
	}
}

TEST(SendPropCompositeTest, MoreThan256ElementsIsAProgrammingFault)
{
	// Must exist before the calls below: with it in place the fatal error arrives as an exception
	// the test can expect.
	testsupport::CFatalErrorTrap trap;
	SendProp element = MakeSendPropInt("m_n", 0, 4);
	EXPECT_THROW(MakeSendPropArrayAsTable("m_nBig", 0, 4, 257, element), testsupport::FatalError);
	// 256 elements are accepted in the test above, so 257 is the first count refused; a list with
	// no elements is refused too.
	EXPECT_THROW(MakeSendPropVectorList("m_Big", 0, 4, EnsureSampleCapacity, 257, element), testsupport::FatalError);
	EXPECT_THROW(MakeSendPropVectorList("m_Big", 0, 4, EnsureSampleCapacity, 0, element), testsupport::FatalError);
}

// Every value the proxies produce, by property name and element.
class CValueRecorder : public ISendValueVisitor
{
public:
	// The recipients are copied, which keeps the set as it stood when the table was entered. The
	// root table has no owning property and is not reported here.
	bool EnterTable(const SendPropTable &table, const SendProp &, const CSendProxyRecipients &recipients) override
	{
		m_Tables.push_back(table.m_pszName);
		m_Recipients.push_back(recipients);
		return true;
	}
	void VisitValue(const SendProp &prop, int iElement, const NetValue &value) override
	{
		// The key is the bare property name, not a path, so two tables of the same kind yield
		// equal keys. A property that is not an array uses element 0.
		m_Values.push_back({std::string(prop.m_pName) + "[" + std::to_string(iElement) + "]", value});
	}

	// Returns the first match in the order of reading. For "m_flScale[0]" that is the value from
	// m_Inner, which is read before m_pLinked.
	const NetValue &Value(const std::string &key) const
	{
		for (const auto &entry : m_Values)
		{
			if (entry.first == key)
				return entry.second;
		}
		ADD_FAILURE() << "no value " << key;
		static NetValue s_Missing;
		return s_Missing;
	}

	std::vector<std::string> m_Tables;
	std::vector<CSendProxyRecipients> m_Recipients;
	// A list and not a map, because the tests rely on the order of the values and on duplicates
	// being kept.
	std::vector<std::pair<std::string, NetValue>> m_Values;
};

class SendTableValuesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_nEnsureCapacityCalls = 0;
		m_Linked = {3, 1.5f};
		// Value-initialization clears the plain members too, so those not set below, such as the
		// first two scores, are zero.
		m_Entity = CSampleEntity();
		m_Entity.m_nHealth = -20;
		m_Entity.m_nFlags = 0xF0;
		m_Entity.m_flSpeed = 250.0f;
		m_Entity.m_vecOrigin = Vector(1, 2, 3);
		m_Entity.m_angRotation = QAngle(-1, 0, 90);
		m_Entity.m_Inner = {2, 0.5f};
		m_Entity.m_pLinked = &m_Linked;
		m_Entity.m_nAmmo[0] = 10;
		m_Entity.m_nAmmo[1] = 11;
		// Set although m_nAmmoCount is 2, so that sending it by mistake would be noticed.
		m_Entity.m_nAmmo[2] = 12;
		m_Entity.m_nAmmoCount = 2;
		m_Entity.m_flScores[2] = 42.0f;
		SetPoints(m_Entity.m_Points, {5, 6, 7});
	}

	CSampleInner m_Linked;
	CSampleEntity m_Entity;
	CValueRecorder m_Recorder;
};

TEST_F(SendTableValuesTest, ProxiesReadTheObject)
{
	ReadSendTableValues(DT_SampleEntity, &m_Entity, m_Recorder);
	EXPECT_EQ(m_Recorder.Value("m_nHealth[0]").m_nValue, -20);
	EXPECT_EQ(m_Recorder.Value("m_nFlags[0]").m_nValue, 0xF0);
	EXPECT_EQ(m_Recorder.Value("m_flSpeed[0]").m_flValue, 250.0f);
	EXPECT_EQ(m_Recorder.Value("m_vecOrigin[0]").m_vecValue[2], 3.0f);
	EXPECT_EQ(m_Recorder.Value("m_angRotation[0]").m_vecValue[0], 359.000244140625f);
	EXPECT_EQ(m_Recorder.Value("m_nKind[0]").m_nValue, 2);
	// "002" is the third element of m_flScores; the vector list also has a "002", but it is read
	// later.
	EXPECT_EQ(m_Recorder.Value("002[0]").m_flValue, 42.0f);

	// m_Inner's proxy narrows its table to client 2; the pass-through of m_pLinked keeps everyone.
	ASSERT_GE(m_Recorder.m_Tables.size(), 2u);
	EXPECT_EQ(m_Recorder.m_Tables[0], "DT_SampleInner");
	EXPECT_TRUE(m_Recorder.m_Recipients[0].IsRecipient(2));
	EXPECT_FALSE(m_Recorder.m_Recipients[0].IsRecipient(1));
	EXPECT_EQ(m_Recorder.m_Tables[1], "DT_SampleInner");
	EXPECT_TRUE(m_Recorder.m_Recipients[1].IsRecipient(1));
	// The embedded table's 0.5, not the 1.5 of m_Linked, since the first match wins.
	EXPECT_EQ(m_Recorder.Value("m_flScale[0]").m_flValue, 0.5f);

	// The array sends as many elements as its length proxy answers.
	EXPECT_EQ(m_Recorder.Value("m_nAmmo[0]").m_nValue, 10);
	EXPECT_EQ(m_Recorder.Value("m_nAmmo[1]").m_nValue, 11);
	for (const auto &entry : m_Recorder.m_Values)
		EXPECT_NE(entry.first, "m_nAmmo[2]");

	// The excluded property is not read.
	int nOrigins = 0;
	// The comparison adds 0 or 1; the exclusion has the same name and would bring the count to two
	// if it were read.
	for (const auto &entry : m_Recorder.m_Values)
		nOrigins += entry.first == "m_vecOrigin[0]";
	EXPECT_EQ(nOrigins, 1);
}

TEST_F(SendTableValuesTest, VectorListSendsCountAndZerosPastIt)
{
	ReadSendTableValues(DT_SampleEntity, &m_Entity, m_Recorder);
	// One call serves the length and all eight elements.
	EXPECT_EQ(g_nEnsureCapacityCalls, 1);
	// Reading changes the object: the vector's memory is raised to the list's maximum, while its
	// count stays at three.
	EXPECT_EQ(m_Entity.m_Points.NumAllocated(), 8);
	EXPECT_EQ(m_Recorder.Value("lengthprop8[0]").m_nValue, 3);

	// The eight element values follow the length.
	std::vector<int> points;
	// Raised only after the length entry has been looked at, so the length itself is not
	// collected. Everything after it counts as a point, which holds because m_Points is the last
	// entry in the table with values; a property added behind it would break this.
	bool bAfterLength = false;
	for (const auto &entry : m_Recorder.m_Values)
	{
		if (bAfterLength)
			points.push_back(entry.second.m_nValue);
		bAfterLength = bAfterLength || entry.first == "lengthprop8[0]";
	}
	EXPECT_EQ(points, (std::vector<int>{5, 6, 7, 0, 0, 0, 0, 0}));
}

TEST_F(SendTableValuesTest, LengthIsCappedAtTheMaximum)
{
	// Twelve would still fit the length's 4 bits, so the 8 expected below comes from the list's
	// maximum and not from the field width.
	SetPoints(m_Entity.m_Points, std::vector<int>(12, 1));
	ReadSendTableValues(DT_SampleEntity, &m_Entity, m_Recorder);
	EXPECT_EQ(m_Recorder.Value("lengthprop8[0]").m_nValue, 8);
}

TEST_F(SendTableValuesTest, TableProxyAnsweringNullSendsNothing)
{
	m_Entity.m_Inner.m_nKind = -1;
	// The second way to a null answer: HideWhenNegative returns null for the negative kind, while
	// the standard pointer proxy hands on the null pointer found in the member. In both cases
	// neither the table nor its values are reported.
	m_Entity.m_pLinked = nullptr;
	ReadSendTableValues(DT_SampleEntity, &m_Entity, m_Recorder);
	for (const auto &entry : m_Recorder.m_Values)
	{
		EXPECT_NE(entry.first, "m_nKind[0]");
		EXPECT_NE(entry.first, "m_flScale[0]");
	}
	for (const std::string &table : m_Recorder.m_Tables)
		EXPECT_NE(table, "DT_SampleInner");
}
} // namespace

namespace
{
struct CWeights
{
	CUtlVector<float> m_Weights;
};

void EnsureWeightCapacity(void *pObject, int nMemberOffset, int nCount)
{
	reinterpret_cast<CUtlVector<float> *>(static_cast<char *>(pObject) + nMemberOffset)->EnsureCapacity(nCount);
}

TEST(SendPropVectorListTest, ElementsPastTheCountAreZerosOfTheElementKind)
{
	SendProp props[] = {MakeSendPropVectorList("m_Weights", offsetof(CWeights, m_Weights), sizeof(float),
											   EnsureWeightCapacity, 3,
											   MakeSendPropFloat("m_Weights", 0, 4, 0, SENDFLAG_NOSCALE, 0.0f, 1.0f))};
	SendPropTable table;
	// Built by hand without the macros, so the list has no placeholder and the count of 1 covers
	// just the real property.
	table.Construct(props, 1, "DT_Weights");
	CWeights weights;
	weights.m_Weights.AddToTail(2.5f);

	CValueRecorder recorder;
	ReadSendTableValues(table, &weights, recorder);
	// The kind is checked as well as the number, because an element past the count must be a float
	// zero and not an integer one. One weight is stored, so "000" is real and the other two are
	// filled in.
	EXPECT_EQ(recorder.Value("000[0]").m_Kind, SENDPROP_FLOAT);
	EXPECT_EQ(recorder.Value("000[0]").m_flValue, 2.5f);
	for (const char *pszName : {"001[0]", "002[0]"})
	{
		EXPECT_EQ(recorder.Value(pszName).m_Kind, SENDPROP_FLOAT) << pszName;
		EXPECT_EQ(recorder.Value(pszName).m_flValue, 0.0f) << pszName;
	}
}
} // namespace
