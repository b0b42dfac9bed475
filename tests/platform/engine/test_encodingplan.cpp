// A class's encoding plan at its limits: tables nested deeper than an
// encoding holds on its own stack, and the largest values each kind can
// send (a string cut to its length field, a full array, coordinates at the
// top of their range), each of which must arrive whole in the words the
// plan gives it.
#include "engine/net/encodingplan.h"
#include "engine/net/entityencoding.h"
#include "ostrum1/network/sendpropbuilders.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
constexpr int NESTED_TABLES = 40;

// Table k sends m_Levels[k] and nests table k + 1 one integer further on.
struct NestedLevels
{
	int m_Levels[NESTED_TABLES];
};

SendPropTable &NestedTable()
{
	static SendPropTable s_Tables[NESTED_TABLES];
	static SendProp s_Props[NESTED_TABLES][2];
	if (!s_Tables[0].m_pProps)
	{
		for (int k = NESTED_TABLES - 1; k >= 0; --k)
		{
			s_Props[k][0] = MakeSendPropInt("m_nLevel", 0, 4, 8, SENDFLAG_UNSIGNED);
			s_Props[k][1] = MakeSendPropDataTable("m_Next", sizeof(int), &s_Tables[k + 1 < NESTED_TABLES ? k + 1 : k]);
			s_Tables[k].Construct(s_Props[k], k + 1 < NESTED_TABLES ? 2 : 1, "DT_NestedLevel");
		}
	}
	return s_Tables[0];
}

// The bits of an entry as one number (entries of at most 32 bits).
uint32_t EntryValue(const CEncodedEntity &encoded, size_t iEntry)
{
	return *encoded.Bits(encoded.Entries()[iEntry]) & ((1ull << encoded.Entries()[iEntry].m_nBits) - 1);
}

TEST(EncodingPlan, EveryLevelOfTablesNestedFortyDeepIsEncoded)
{
	CSendTableLayout layout(NestedTable());
	CEncodingPlan plan(layout);
	ASSERT_EQ(layout.Entries().size(), static_cast<size_t>(NESTED_TABLES));
	EXPECT_EQ(plan.Depth(), NESTED_TABLES);

	NestedLevels levels{};
	for (int k = 0; k < NESTED_TABLES; ++k)
		levels.m_Levels[k] = 3 * k + 1;
	CEncodedEntity encoded;
	std::vector<uint32_t> scratch;
	encoded.Encode(plan, &levels, -1, 1, true, scratch);
	for (size_t k = 0; k < layout.Entries().size(); ++k)
	{
		EXPECT_EQ(encoded.Entries()[k].m_nBits, 8) << layout.Entries()[k].m_Path;
		EXPECT_EQ(EntryValue(encoded, k), 3 * k + 1) << layout.Entries()[k].m_Path;
	}
}

struct LargestValues
{
	char m_szText[600];
	int m_Wide[64];
	float m_vecFar[3];
	float m_flRaw;
};

SendPropTable &LargestTable()
{
	static SendPropTable s_Table;
	static SendProp s_Props[] = {
		MakeSendPropString("m_szText", offsetof(LargestValues, m_szText), 600),
		MakeSendPropInt("m_Wide_element", offsetof(LargestValues, m_Wide), 4, 32),
		MakeSendPropArray(64, 4, "m_Wide"),
		MakeSendPropVector("m_vecFar", offsetof(LargestValues, m_vecFar), 12, 0, SENDFLAG_COORD, 0.0f,
						   SENDPROP_DEFAULT_HIGH),
		MakeSendPropFloat("m_flRaw", offsetof(LargestValues, m_flRaw), 4, 0, SENDFLAG_NOSCALE),
	};
	if (!s_Table.m_pProps)
		s_Table.Construct(s_Props, static_cast<int>(std::size(s_Props)), "DT_LargestValues");
	return s_Table;
}

TEST(EncodingPlan, TheLargestValueOfEachKindArrivesWholeInItsOwnWords)
{
	CSendTableLayout layout(LargestTable());
	CEncodingPlan plan(layout);
	LargestValues values{};
	memset(values.m_szText, 'x', sizeof(values.m_szText) - 1);
	for (int &wide : values.m_Wide)
		wide = -1;
	values.m_vecFar[0] = values.m_vecFar[1] = values.m_vecFar[2] = -16383.97f;
	values.m_flRaw = -1.0f;

	CEncodedEntity encoded;
	std::vector<uint32_t> scratch;
	encoded.Encode(plan, &values, -1, 1, true, scratch);
	// The text is cut to 511 characters behind its 9-bit length; the array
	// has 64 elements behind a 7-bit count; each coordinate takes 22 bits.
	const int expectedBits[] = {9 + 511 * 8, 7 + 64 * 32, 3 * 22, 32};
	ASSERT_EQ(encoded.Entries().size(), std::size(expectedBits));
	size_t nWords = 0;
	for (size_t i = 0; i < std::size(expectedBits); ++i)
	{
		EXPECT_EQ(encoded.Entries()[i].m_nBits, expectedBits[i]) << layout.Entries()[i].m_Path;
		nWords += static_cast<size_t>(EncodedWords(expectedBits[i]));
	}
	EXPECT_EQ(plan.MaxWords(), nWords);
	const uint32_t *pText = encoded.Bits(encoded.Entries()[0]);
	EXPECT_EQ(pText[0] & 0x1FF, 511u);
	EXPECT_EQ((pText[0] >> 9) & 0xFF, static_cast<uint32_t>('x'));
	const uint32_t *pLastWide = encoded.Bits(encoded.Entries()[1]) + EncodedWords(expectedBits[1]) - 1;
	EXPECT_EQ(*pLastWide, 0x7Fu) << "the last element's top bits, then zero padding";
}
} // namespace
