// A level's detail file read into its two game lumps: the dictionaries and
// records at their bytes, the records of a leaf together in the file's order,
// the keys' defaults, and each kind of faulty line refused with its file and
// line.
#include "engine/level/detailfile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace detailfiletest
{
// The text is handed to BuildDetailLumps as a string and this name goes with it, to be put in
// front of the error messages. The tests then read the resulting bytes back through the small
// readers below at offsets worked out by hand, so a change to a record's layout has to be followed
// in those offsets. StripLeaf stands for the level's leaf lookup, which lets a point's x alone
// decide where its record is sorted.
const std::string DETAIL_FILE_NAME = "maps/lawn_detail.txt";

int32_t IntAt(const std::vector<unsigned char> &bytes, size_t nAt)
{
	// Lowest byte first, collected unsigned and made signed only at the end: four bytes of 0xFF
	// give -1. The at() calls throw on a short lump instead of reading past it.
	uint32_t nValue = 0;
	for (int i = 0; i < 4; ++i)
		nValue |= static_cast<uint32_t>(bytes.at(nAt + i)) << (8 * i);
	return static_cast<int32_t>(nValue);
}

float FloatAt(const std::vector<unsigned char> &bytes, size_t nAt)
{
	// Reinterprets the bits rather than converting the number: the bytes 00 00 48 42 form
	// 0x42480000, which is 50.0f.
	return std::bit_cast<float>(IntAt(bytes, nAt));
}

int UInt16At(const std::vector<unsigned char> &bytes, size_t nAt)
{
	return bytes.at(nAt) | (bytes.at(nAt + 1) << 8);
}

// Leaves 100 units wide along x.
int StripLeaf(const Vector &point)
{
	// floor keeps the strips equally wide below zero: x = -50 gives leaf -1, where a bare cast
	// would give 0. x = 250 gives leaf 2.
	return static_cast<int>(std::floor(point.x / 100.0f));
}

TEST(DetailFile, LinesBecomeTheTwoLumps)
{
	// The lines also cover a whole-line comment, a trailing comment, a carriage return and a blank
	// line. A sprite of leaf 2 stands before the model of leaf 0, so the sorting by leaf shows.
	const std::string text = "// a lawn\n"
							 "model models/can.mdl\r\n"
							 "sprite -8 16 8 0 0 0 0.5 1 // grass\n"
							 "style 1 2 3 -4 5\n"
							 "\n"
							 "detail sprite 0 250 1 2 scale 2 orientation 1\n"
							 "detail model 0 50 3 4 angles 10 20 30 lighting 9 8 7 -1 styles 0 1\n"
							 "detail sprite 0 260 5 6\n";
	DetailLumps_t lumps;
	std::string error;
	ASSERT_TRUE(BuildDetailLumps(DETAIL_FILE_NAME, text, StripLeaf, lumps, error)) << error;
	EXPECT_EQ(lumps.m_ModelNames, (std::vector<std::string>{"models/can.mdl"}));

	const std::vector<unsigned char> &prop = lumps.m_PropLump;
	// A count and one 128-byte name, a count and one sprite of eight floats, then a count and
	// three records of 52 bytes: 328 in all. An ASSERT, since the plain indexing below relies on
	// the size.
	ASSERT_EQ(prop.size(), 4u + 128 + 4 + 32 + 4 + 3 * 52);
	EXPECT_EQ(IntAt(prop, 0), 1);
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(&prop[4])), "models/can.mdl");
	// The name's last byte stays zero as its terminator, which is why a name may have at most 127
	// characters.
	EXPECT_EQ(prop[4 + 127], 0);
	const size_t nSprites = 4 + 128;
	EXPECT_EQ(IntAt(prop, nSprites), 1);
	const float sprite[8] = {-8, 16, 8, 0, 0, 0, 0.5f, 1};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(FloatAt(prop, nSprites + 4 + 4 * i), sprite[i]) << i;
	const size_t nRecords = nSprites + 4 + 32;
	ASSERT_EQ(IntAt(prop, nRecords), 3);

	// The model in leaf 0 comes first; the sprites of leaf 2 follow in the file's order.
	const size_t nModel = nRecords + 4;
	EXPECT_EQ(FloatAt(prop, nModel), 50.0f);
	EXPECT_EQ(FloatAt(prop, nModel + 4), 3.0f);
	EXPECT_EQ(FloatAt(prop, nModel + 8), 4.0f);
	EXPECT_EQ(FloatAt(prop, nModel + 12), 10.0f);
	EXPECT_EQ(FloatAt(prop, nModel + 16), 20.0f);
	EXPECT_EQ(FloatAt(prop, nModel + 20), 30.0f);
	EXPECT_EQ(UInt16At(prop, nModel + 24), 0);
	EXPECT_EQ(UInt16At(prop, nModel + 26), 0);
	EXPECT_EQ(prop[nModel + 28], 9);
	EXPECT_EQ(prop[nModel + 29], 8);
	EXPECT_EQ(prop[nModel + 30], 7);
	EXPECT_EQ(prop[nModel + 31], 0xFF);
	// The first style at +32 and the number of styles at +36, from "styles 0 1".
	EXPECT_EQ(IntAt(prop, nModel + 32), 0);
	EXPECT_EQ(prop[nModel + 36], 1);
	EXPECT_EQ(prop[nModel + 40], 0);
	EXPECT_EQ(prop[nModel + 44], 0) << "a model";
	EXPECT_EQ(FloatAt(prop, nModel + 48), 1.0f);

	const size_t nFirstSprite = nModel + 52;
	EXPECT_EQ(FloatAt(prop, nFirstSprite), 250.0f);
	// x = 250 falls in leaf 2.
	EXPECT_EQ(UInt16At(prop, nFirstSprite + 26), 2);
	EXPECT_EQ(prop[nFirstSprite + 28], 255) << "full white by default";
	EXPECT_EQ(prop[nFirstSprite + 31], 0);
	EXPECT_EQ(prop[nFirstSprite + 36], 0) << "no styles by default";
	EXPECT_EQ(prop[nFirstSprite + 40], 1);
	EXPECT_EQ(prop[nFirstSprite + 44], 1) << "a sprite";
	EXPECT_EQ(FloatAt(prop, nFirstSprite + 48), 2.0f);
	// The next record starts 52 bytes on: the sprite at 260, after the one at 250 as in the file.
	EXPECT_EQ(FloatAt(prop, nFirstSprite + 52), 260.0f);

	const std::vector<unsigned char> &lighting = lumps.m_LightingLump;
	ASSERT_EQ(lighting.size(), 4u + 5);
	EXPECT_EQ(IntAt(lighting, 0), 1);
	EXPECT_EQ(lighting[4], 1);
	EXPECT_EQ(lighting[5], 2);
	EXPECT_EQ(lighting[6], 3);
	// The exponent is a signed byte: 252 reads as -4.
	EXPECT_EQ(static_cast<int8_t>(lighting[7]), -4);
	EXPECT_EQ(lighting[8], 5);
}

TEST(DetailFile, FaultyLinesAreRefusedWithTheirLine)
{
	const std::string header = "model models/can.mdl\nsprite -8 16 8 0 0 0 0.5 1\nstyle 1 2 3 0 5\n";
	struct Case_t
	{
		std::string m_Line;
		std::string m_Reason;
	};
	const Case_t cases[] = {
		{"tree 1 2 3", "unknown line \"tree\" (model, sprite, style or detail)"},
		{"detail sprite 1 0 0 0", "sprite 1 is not defined above (1 so far)"},
		{"detail model 3 0 0 0", "model 3 is not defined above (1 so far)"},
		{"detail rock 0 0 0 0", "\"rock\" is neither sprite nor model"},
		{"detail sprite 0 0 0", "missing z"},
		{"detail sprite 0 0 0 nan", "z \"nan\" is not a number"},
		{"detail sprite 0 0 0 0 colour 1 2 3 4", "unknown key \"colour\""},
		{"detail sprite 0 0 0 0 orientation 3", "orientation \"3\" is not a whole number from 0 to 2"},
		{"detail sprite 0 0 0 0 styles 0 2", "styles 0 .. 1 are not all defined above"},
		{"detail sprite 0 0 0 0 lighting 256 0 0 0", "red \"256\" is not a whole number from 0 to 255"},
		{"style 1 2 3 128 0", "exponent \"128\" is not a whole number from -128 to 127"},
		{"sprite 1 2 3", "missing bottom"},
		{"model " + std::string(128, 'm'), "model name \"" + std::string(128, 'm') + "\" is longer than 127"},
		{"model a b", "unexpected words at the end of the line"},
	};
	for (const Case_t &c : cases)
	{
		DetailLumps_t lumps;
		std::string error;
		EXPECT_FALSE(BuildDetailLumps(DETAIL_FILE_NAME, header + c.m_Line + "\n", StripLeaf, lumps, error))
			<< c.m_Line;
		// rfind with position 0 matches only at the start, so this is a prefix test; text after
		// the reason is allowed.
		EXPECT_EQ(error.rfind(DETAIL_FILE_NAME + ":4: " + c.m_Reason, 0), 0u) << c.m_Line << "\n" << error;
		// No partial result: the lump stays empty although the three header lines were valid.
		EXPECT_TRUE(lumps.m_PropLump.empty()) << c.m_Line;
	}
}

TEST(DetailFile, AnEmptyFileGivesEmptyTables)
{
	DetailLumps_t lumps;
	std::string error;
	ASSERT_TRUE(BuildDetailLumps(DETAIL_FILE_NAME, "", StripLeaf, lumps, error)) << error;
	// Three counts of zero, four bytes each, for models, sprites and records; the lighting lump
	// has just its one count.
	EXPECT_EQ(lumps.m_PropLump, std::vector<unsigned char>(12, 0));
	EXPECT_EQ(lumps.m_LightingLump, std::vector<unsigned char>(4, 0));
}
} // namespace detailfiletest
