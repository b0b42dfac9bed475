// The readers of the detail lumps: every field of a record at its place, the
// model names cut at their terminator, version 4 alone carrying sprites and
// records, and tables that run past the lump's end refused without reading
// past it.
#include "detaillumpbytes.h"

#include "cl_dll/view/detaillumps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace detailobjecttest
{
namespace
{
// The first record has a different value in nearly every field, and two-byte values whose halves
// differ, so a wrong offset or swapped byte order shows. The second keeps the defaults except for
// its type, and so proves the step from one record to the next.
std::vector<unsigned char> SampleLump()
{
	LumpRecord_t grass;
	grass.m_vecOrigin = Vector(1.5f, -2.0f, 3.25f);
	grass.m_vecAngles = Vector(10.0f, 20.0f, 30.0f);
	grass.m_nDictIndex = 0x0102;
	grass.m_nLeaf = 0x0304;
	grass.m_Lighting[0] = 10;
	grass.m_Lighting[1] = 20;
	grass.m_Lighting[2] = 30;
	grass.m_Lighting[3] = 0xFE;
	grass.m_nFirstStyle = 7;
	grass.m_nStyleCount = 2;
	grass.m_nOrientation = 2;
	grass.m_nType = 1;
	grass.m_flScale = 0.5f;
	LumpRecord_t rock;
	rock.m_nType = 0;
	const LumpSprite_t sprite = {{-8.0f, 16.0f, 8.0f, 0.0f, 0.25f, 0.0f, 0.5f, 0.125f}};
	// The second name is exactly 128 characters, leaving no room for a terminator in its field.
	return CDetailLumpBytes::PropLump({"models/can.mdl", std::string(127, 'x') + "y"}, {sprite}, {grass, rock});
}
} // namespace

TEST(DetailLumps, RecordFieldsComeFromTheirOffsets)
{
	const std::vector<unsigned char> bytes = SampleLump();
	DetailPropLump_t lump;
	// The version is passed beside the bytes because the lump's own data does not contain it.
	ASSERT_TRUE(ReadDetailPropLump(bytes.data(), static_cast<int>(bytes.size()), 4, lump));

	ASSERT_EQ(lump.m_ModelNames.size(), 2u);
	EXPECT_EQ(lump.m_ModelNames[0], "models/can.mdl");
	// A name filling its 128 bytes without a terminator is taken whole.
	EXPECT_EQ(lump.m_ModelNames[1], std::string(127, 'x') + "y");
	ASSERT_EQ(lump.m_Sprites.size(), 1u);
	EXPECT_EQ(lump.m_Sprites[0].m_UpperLeft, Vector2D(-8.0f, 16.0f));
	EXPECT_EQ(lump.m_Sprites[0].m_LowerRight, Vector2D(8.0f, 0.0f));
	EXPECT_EQ(lump.m_Sprites[0].m_TexUpperLeft, Vector2D(0.25f, 0.0f));
	EXPECT_EQ(lump.m_Sprites[0].m_TexLowerRight, Vector2D(0.5f, 0.125f));

	ASSERT_EQ(lump.m_Objects.size(), 2u);
	const DetailObjectRecord_t &grass = lump.m_Objects[0];
	EXPECT_EQ(grass.m_vecOrigin, Vector(1.5f, -2.0f, 3.25f));
	EXPECT_EQ(grass.m_angAngles, QAngle(10.0f, 20.0f, 30.0f));
	// Reading the bytes 02 01 in the wrong order would give 0x0201 here.
	EXPECT_EQ(grass.m_nDictIndex, 0x0102);
	EXPECT_EQ(grass.m_nLeaf, 0x0304);
	EXPECT_EQ(grass.m_Lighting.m_r, 10);
	EXPECT_EQ(grass.m_Lighting.m_g, 20);
	EXPECT_EQ(grass.m_Lighting.m_b, 30);
	// The byte 0xFE has to be taken as signed; read unsigned it would be 254.
	EXPECT_EQ(grass.m_Lighting.m_nExponent, -2);
	EXPECT_EQ(grass.m_nFirstStyle, 7);
	EXPECT_EQ(grass.m_nStyleCount, 2);
	EXPECT_EQ(grass.m_nOrientation, 2);
	EXPECT_EQ(grass.m_nType, 1);
	EXPECT_EQ(grass.m_flScale, 0.5f);
	// A wrong record size would leave the first record right and this one wrong.
	EXPECT_EQ(lump.m_Objects[1].m_nType, 0);
}

TEST(DetailLumps, OnlyVersionFourCarriesSpritesAndRecords)
{
	const std::vector<unsigned char> bytes = SampleLump();
	// The same bytes under another version still count as a successful read: the names come
	// through, and the tables behind them are left alone even though they are there.
	for (const int nVersion : {3, 5})
	{
		DetailPropLump_t lump;
		EXPECT_TRUE(ReadDetailPropLump(bytes.data(), static_cast<int>(bytes.size()), nVersion, lump)) << nVersion;
		EXPECT_EQ(lump.m_ModelNames.size(), 2u) << nVersion;
		EXPECT_TRUE(lump.m_Sprites.empty()) << nVersion;
		EXPECT_TRUE(lump.m_Objects.empty()) << nVersion;
	}
}

TEST(DetailLumps, TablesPastTheEndAreRefusedAndWhatCameBeforeStays)
{
	const std::vector<unsigned char> whole = SampleLump();
	// A four-byte count and two 128-byte names end at 260. One more count and a 32-byte sprite end
	// at 296, where the record count begins.
	const int nModelsEnd = 4 + 2 * 128;
	const int nSpritesEnd = nModelsEnd + 4 + 32;
	struct Case_t
	{
		const char *m_pszName;
		std::vector<unsigned char> m_Bytes;
		size_t m_nModels;
		size_t m_nSprites;
	};
	std::vector<unsigned char> negativeCount = whole;
	// All four bytes of the sprite count become 0xFF, which is -1 as a signed int.
	negativeCount[nModelsEnd] = 0xFF;
	negativeCount[nModelsEnd + 1] = 0xFF;
	negativeCount[nModelsEnd + 2] = 0xFF;
	negativeCount[nModelsEnd + 3] = 0xFF;
	std::vector<unsigned char> hugeCount = whole;
	// Only the high byte changes, so the count of 2 becomes 0x7F000002. Multiplied by the 52 bytes
	// of a record this exceeds 32 bits, so a size check done in int arithmetic would overflow.
	hugeCount[nSpritesEnd + 3] = 0x7F;
	const Case_t cases[] = {
		{"empty", {}, 0, 0},
		{"count cut", std::vector<unsigned char>(whole.begin(), whole.begin() + 2), 0, 0},
		{"name cut", std::vector<unsigned char>(whole.begin(), whole.begin() + 100), 0, 0},
		{"negative sprite count", negativeCount, 2, 0},
		{"huge record count", hugeCount, 2, 1},
		{"last record cut", std::vector<unsigned char>(whole.begin(), whole.end() - 1), 2, 1},
	};
	// The expected counts show that tables are taken whole or not at all: 100 bytes hold most of
	// the first name yet give no names, and a lump one byte short loses both records, not just the
	// last.
	for (const Case_t &c : cases)
	{
		DetailPropLump_t lump;
		// Each case's bytes live in a buffer of exactly their size.
		std::vector<unsigned char> exact(c.m_Bytes);
		// A false result does not mean an empty lump: the tables read before the bad one stay
		// filled.
		EXPECT_FALSE(ReadDetailPropLump(exact.data(), static_cast<int>(exact.size()), 4, lump)) << c.m_pszName;
		EXPECT_EQ(lump.m_ModelNames.size(), c.m_nModels) << c.m_pszName;
		EXPECT_EQ(lump.m_Sprites.size(), c.m_nSprites) << c.m_pszName;
		EXPECT_TRUE(lump.m_Objects.empty()) << c.m_pszName;
	}
}

TEST(DetailLumps, LightStylesAreFiveByteRecords)
{
	// A four-byte count and two records of five bytes make 14 bytes, with no padding between the
	// records.
	std::vector<unsigned char> bytes = CDetailLumpBytes::LightingLump({{{1, 2, 3, 0x81}, 5}, {{4, 5, 6, 7}, 63}});
	std::vector<DetailLightStyleRecord_t> styles;
	ASSERT_TRUE(ReadDetailLightStyleLump(bytes.data(), static_cast<int>(bytes.size()), styles));
	ASSERT_EQ(styles.size(), 2u);
	EXPECT_EQ(styles[0].m_Lighting.m_r, 1);
	EXPECT_EQ(styles[0].m_Lighting.m_b, 3);
	// 0x81 is 129 unsigned and -127 as a signed byte.
	EXPECT_EQ(styles[0].m_Lighting.m_nExponent, -127);
	EXPECT_EQ(styles[0].m_nStyle, 5);
	EXPECT_EQ(styles[1].m_Lighting.m_g, 5);
	EXPECT_EQ(styles[1].m_nStyle, 63);

	// Cuts the style byte off the second record. The first is still complete, yet nothing of the
	// table is kept.
	bytes.pop_back();
	// Without this the two styles of the first read could still be in the vector, and the check
	// for emptiness would say nothing about the second.
	styles.clear();
	EXPECT_FALSE(ReadDetailLightStyleLump(bytes.data(), static_cast<int>(bytes.size()), styles));
	EXPECT_TRUE(styles.empty());
}
} // namespace detailobjecttest
