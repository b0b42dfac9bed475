// Reading TGA streams: each image type's rows, the stored row order, run-length
// packets across rows, colour maps, the types and depths refused, and streams
// that end early or rows too wide to decode, which give false with nothing written.
#include "cl_dll/imagelib/tgareader.h"
#include "ostrum1/text/utlstreambuffer.h"
#include "tgabytes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tgatest
{
using namespace ImageLib;

// The image of a TGA file as RGBA8888, or false.
bool ReadAsRGBA(std::vector<uint8_t> file, std::vector<uint8_t> &rgba, int &nWidth, int &nHeight)
{
	// The stream works on the by-value copy, which lives until the function returns.
	CUtlStreamBuffer stream(file.data(), static_cast<int>(file.size()));
	CUtlStreamBuffer work;
	if (!ReadTGAStreamAsRGBA8888(work, stream, nWidth, nHeight))
		return false;
	// Copied out before work goes away; four bytes per pixel. On failure rgba is left as it was.
	rgba.assign(work.Base(), work.Base() + nWidth * nHeight * 4);
	return true;
}

struct RowCase
{
	const char *m_pszName;
	// Filled by position: type, width, height, pixel bits, descriptor, map length, map entry bits,
	// id length. Omitted ones keep their defaults, so {1, 2, 1, 8, 0, 3, 24} is a type 1 image of
	// 2 x 1 with 8-bit indices and three 24-bit map entries.
	CTGAFields m_Fields;
	std::vector<uint8_t> m_Map;
	std::vector<uint8_t> m_Data;
	std::vector<uint8_t> m_Expected;
};

TEST(TGAReader, EachImageTypeGivesItsPixels)
{
	// Three entries stored as B, G, R. Index 2 picks 7, 8, 9, which reads as (9, 8, 7, 255).
	const std::vector<uint8_t> map24 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
	// In the run-length cases a head byte with 0x80 set repeats one pixel and otherwise announces
	// raw pixels, the count being the low seven bits plus one: 0x82 is a run of three, 0x01 two
	// raw pixels. Pixels without stored alpha get 255.
	const RowCase cases[] = {
		{"grey", {3, 2, 1, 8}, {}, {7, 200}, Flatten({{7, 7, 7, 255}, {200, 200, 200, 255}})},
		{"colour-mapped, 24-bit entries",
		 {1, 2, 1, 8, 0, 3, 24},
		 map24,
		 {2, 0},
		 Flatten({{9, 8, 7, 255}, {3, 2, 1, 255}})},
		{"colour-mapped, 8-bit entries",
		 {1, 2, 1, 8, 0, 2, 8},
		 {40, 90},
		 {1, 0},
		 Flatten({{90, 90, 90, 255}, {40, 40, 40, 255}})},
		{"colour-mapped, 32-bit entries",
		 {1, 1, 1, 8, 0, 1, 32},
		 {10, 20, 30, 40},
		 {0},
		 Flatten({{30, 20, 10, 40}})},
		{"grey type with a colour map", {3, 1, 1, 8, 0, 1, 8}, {77}, {0}, Flatten({{77, 77, 77, 255}})},
		{"true colour, 24-bit", {2, 2, 1, 24}, {}, {1, 2, 3, 4, 5, 6}, Flatten({{3, 2, 1, 255}, {6, 5, 4, 255}})},
		{"true colour, 32-bit", {2, 1, 1, 32}, {}, {1, 2, 3, 4}, Flatten({{3, 2, 1, 4}})},
		{"true colour with a colour map passed over",
		 {2, 1, 1, 24, 0, 2, 24},
		 {9, 9, 9, 9, 9, 9},
		 {1, 2, 3},
		 Flatten({{3, 2, 1, 255}})},
		{"run-length grey",
		 {9, 3, 1, 8},
		 {},
		 {0x82, 50},
		 Flatten({{50, 50, 50, 255}, {50, 50, 50, 255}, {50, 50, 50, 255}})},
		{"run-length colour-mapped", {9, 3, 1, 8, 0, 3, 24}, map24, {0x01, 0, 2, 0x00, 1},
		 Flatten({{3, 2, 1, 255}, {9, 8, 7, 255}, {6, 5, 4, 255}})},
		{"run-length 24-bit", {10, 3, 1, 24}, {}, {0x81, 1, 2, 3, 0x00, 4, 5, 6},
		 Flatten({{3, 2, 1, 255}, {3, 2, 1, 255}, {6, 5, 4, 255}})},
		{"run-length 32-bit",
		 {10, 2, 1, 32},
		 {},
		 {0x01, 1, 2, 3, 4, 5, 6, 7, 8},
		 Flatten({{3, 2, 1, 4}, {7, 6, 5, 8}})},
		{"an id before the data", {3, 1, 1, 8, 0, 0, 0, 5}, {}, {33}, Flatten({{33, 33, 33, 255}})},
	};
	// Every case is a single row, so the stored row order plays no part here.
	for (const RowCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		std::vector<uint8_t> rgba;
		int nWidth = 0, nHeight = 0;
		ASSERT_TRUE(ReadAsRGBA(TGABytes(c.m_Fields, c.m_Map, c.m_Data), rgba, nWidth, nHeight));
		EXPECT_EQ(nWidth, c.m_Fields.m_nWidth);
		EXPECT_EQ(nHeight, c.m_Fields.m_nHeight);
		EXPECT_EQ(rgba, c.m_Expected);
	}
}

TEST(TGAReader, TheDescriptorTellsWhichRowComesFirst)
{
	// Stored rows: first (1, 2, 3, 4), second (5, 6, 7, 8), B, G, R, A each.
	const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
	const std::vector<uint8_t> first = {3, 2, 1, 4};
	const std::vector<uint8_t> second = {7, 6, 5, 8};
	struct Case
	{
		int m_nDescriptor;
		std::vector<uint8_t> m_Expected;
	};
	// Bit 0x20 means the top row is stored first. With 0x28 the rows keep their order, with 0x08
	// they are swapped, so the result has the top row first in both cases.
	const Case cases[] = {{0x28, Flatten({first, second})}, {0x08, Flatten({second, first})}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nDescriptor);
		CTGAFields fields{2, 1, 2, 32, c.m_nDescriptor};
		std::vector<uint8_t> rgba;
		int nWidth, nHeight;
		ASSERT_TRUE(ReadAsRGBA(TGABytes(fields, {}, data), rgba, nWidth, nHeight));
		EXPECT_EQ(rgba, c.m_Expected);
	}
}

TEST(TGAReader, ARunPacketCarriesOverIntoTheNextRow)
{
	// Rows of three pixels: a run of four (the whole first row and one more) and
	// a raw packet of two; stored top row first.
	CTGAFields fields{10, 3, 2, 24, 0x20};
	// 0x83 is a run of four and 0x01 a raw packet of two, together the 3 * 2 = 6 pixels. The run
	// has one copy left when the first row is full; a decoder that dropped it would read the next
	// head byte too early and shift the second row.
	const std::vector<uint8_t> data = {0x83, 10, 20, 30, 0x01, 1, 2, 3, 4, 5, 6};
	std::vector<uint8_t> rgba;
	int nWidth, nHeight;
	ASSERT_TRUE(ReadAsRGBA(TGABytes(fields, {}, data), rgba, nWidth, nHeight));
	const std::vector<uint8_t> run = {30, 20, 10, 255};
	EXPECT_EQ(rgba, Flatten({run, run, run, run, {3, 2, 1, 255}, {6, 5, 4, 255}}));
}

TEST(TGAReader, AColorMapOfUpTo1024BytesIsRead)
{
	// 256 entries of four bytes make exactly 1024 bytes; 257 make 1028 and must be refused.
	for (int nEntries : {256, 257})
	{
		SCOPED_TRACE(nEntries);
		std::vector<uint8_t> map(static_cast<size_t>(nEntries) * 4);
		for (size_t i = 0; i < map.size(); ++i)
			map[i] = static_cast<uint8_t>(i);
		CTGAFields fields{1, 2, 1, 8, 0, nEntries, 32};
		std::vector<uint8_t> rgba;
		int nWidth, nHeight;
		const bool bRead = ReadAsRGBA(TGABytes(fields, map, {255, 1}), rgba, nWidth, nHeight);
		EXPECT_EQ(bRead, nEntries == 256);
		if (bRead)
		{
			// Index 255 starts at map byte 1020, where the values are 252 to 255 (modulo 256),
			// stored as B, G, R, A. Index 1 starts at byte 4.
			EXPECT_EQ(rgba, Flatten({{254, 253, 252, 255}, {6, 5, 4, 7}}));
		}
	}
}

TEST(TGAReader, TypesAndDepthsItDoesNotKnowAreRefused)
{
	struct Case
	{
		const char *m_pszName;
		CTGAFields m_Fields;
	};
	const Case cases[] = {
		{"run-length grey (11)", {11, 1, 1, 8}},
		{"16-bit true colour", {2, 1, 1, 16}},
		{"16-bit run-length true colour", {10, 1, 1, 16}},
		{"run-length true colour with a colour map", {10, 1, 1, 24, 0, 1, 24}},
		{"no image (0)", {0, 1, 1, 8}},
		{"type 32", {32, 1, 1, 8}},
	};
	const std::vector<uint8_t> data(64, 0x11);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// There are more bytes than a 1 x 1 image needs, so a refusal cannot come from a short
		// stream. The three zero bytes are the colour map of the one case that announces a map; in
		// the others they merely precede the data.
		std::vector<uint8_t> file = TGABytes(c.m_Fields, std::vector<uint8_t>(3, 0), data);
		std::vector<uint8_t> rgba;
		int nWidth = -1, nHeight = -1;
		EXPECT_FALSE(ReadAsRGBA(file, rgba, nWidth, nHeight));
		// A new stream from the start of the file, since the read above worked on its own copy.
		CUtlStreamBuffer header(file.data(), static_cast<int>(file.size()));
		ImageFormat format;
		float flGamma;
		// The header test does not look at a run-length true-colour file's colour map.
		if (c.m_Fields.m_nType != 10 || c.m_Fields.m_nPixelBits == 16)
		{
			EXPECT_FALSE(GetTGAInfoFromStream(header, nWidth, nHeight, format, flGamma));
		}
		// Neither call may store a size before it refuses the file.
		EXPECT_EQ(nWidth, -1);
	}
}

TEST(TGAReader, TheHeaderTellsSizeFormatAndGamma)
{
	struct Case
	{
		CTGAFields m_Fields;
		ImageFormat m_Expected;
	};
	// 300 and 65535 need both bytes of the size word, and 65535 also shows that it is read as
	// unsigned.
	const Case cases[] = {
		{{1, 300, 20, 8}, IMAGE_FORMAT_I8},		   {{3, 7, 9, 8}, IMAGE_FORMAT_I8},
		{{9, 64, 64, 8}, IMAGE_FORMAT_I8},		   {{2, 180, 100, 32}, IMAGE_FORMAT_ABGR8888},
		{{10, 5, 6, 32}, IMAGE_FORMAT_ABGR8888},   {{2, 180, 100, 24}, IMAGE_FORMAT_BGR888},
		{{10, 65535, 2, 24}, IMAGE_FORMAT_BGR888},
	};
	for (const Case &c : cases)
	{
		std::vector<uint8_t> file = TGABytes(c.m_Fields, {}, {});
		// Header only: the information must be had without any pixel data.
		ASSERT_EQ(file.size(), 18u);
		CUtlStreamBuffer stream(file.data(), 18);
		int nWidth, nHeight;
		ImageFormat format;
		float flGamma;
		ASSERT_TRUE(GetTGAInfoFromStream(stream, nWidth, nHeight, format, flGamma)) << c.m_Fields.m_nType;
		EXPECT_EQ(nWidth, c.m_Fields.m_nWidth);
		EXPECT_EQ(nHeight, c.m_Fields.m_nHeight);
		EXPECT_EQ(format, c.m_Expected);
		EXPECT_FLOAT_EQ(flGamma, 2.2f);
		// Exactly the header is consumed, which leaves the stream at the id or whatever follows.
		EXPECT_EQ(stream.TellRead(), 18);
	}
	std::vector<uint8_t> shortHeader = TGABytes({2, 1, 1, 32}, {}, {});
	// The header is complete in memory, but the stream is told of only 17 bytes.
	CUtlStreamBuffer stream(shortHeader.data(), 17);
	int nWidth, nHeight;
	ImageFormat format;
	float flGamma;
	EXPECT_FALSE(GetTGAInfoFromStream(stream, nWidth, nHeight, format, flGamma));
}

// Target bytes that no read may touch when it fails.
constexpr uint8_t TGA_TEST_UNTOUCHED = 0xCD;

// The target must hold nTargetWidth * nTargetHeight * 4 bytes, 64 for 4 x 4. The size is an upper
// limit for the image: 2 x 2 images are read into a 4 x 4 target, while the reverse is refused.
bool ReadIntoTarget(std::vector<uint8_t> file, std::vector<uint8_t> &target, int nTargetWidth, int nTargetHeight)
{
	CUtlStreamBuffer stream(file.data(), static_cast<int>(file.size()));
	return ReadTGAStream(target.data(), stream, nTargetWidth, nTargetHeight, IMAGE_FORMAT_RGBA8888, 2.2f, false);
}

TEST(TGAReader, AStreamThatEndsEarlyWritesNothing)
{
	// Files whose every part (header, id, colour map, run and raw packets, raw
	// rows) is cut short in turn.
	const std::vector<uint8_t> files[] = {
		TGABytes({1, 2, 2, 8, 0x20, 4, 32, 3}, std::vector<uint8_t>(16, 9), {0, 1, 2, 3}),
		TGABytes({10, 2, 2, 32, 0, 0, 0, 2}, {}, {0x82, 1, 2, 3, 4, 0x00, 5, 6, 7, 8}),
		TGABytes({9, 4, 1, 8}, {}, {0x81, 7, 0x01, 8, 9}),
		TGABytes({2, 2, 2, 24}, {}, std::vector<uint8_t>(12, 5)),
	};
	for (const std::vector<uint8_t> &file : files)
	{
		std::vector<uint8_t> target(64, TGA_TEST_UNTOUCHED);
		// The whole file must read first; otherwise the failures below would prove nothing about
		// the cut.
		ASSERT_TRUE(ReadIntoTarget(file, target, 4, 4));
		// Every length short of the full one is tried. The first file has 18 + 3 + 16 + 4 = 41
		// bytes, so it is cut at 0 to 40. The files carry no spare bytes, or losing the last one
		// would not make the read fail.
		for (size_t nLength = 0; nLength < file.size(); ++nLength)
		{
			SCOPED_TRACE(testing::Message() << "type " << int(file[2]) << ", " << nLength << " bytes");
			std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(nLength));
			std::vector<uint8_t> untouched(64, TGA_TEST_UNTOUCHED);
			// Compared in full afterwards, so even rows decoded before the cut must not have
			// reached the target.
			std::vector<uint8_t> cutTarget = untouched;
			EXPECT_FALSE(ReadIntoTarget(cut, cutTarget, 4, 4));
			EXPECT_EQ(cutTarget, untouched);
		}
	}
}

TEST(TGAReader, RunLengthRowsWiderThanTheRowBufferAreRefused)
{
	// 2048 is the widest row accepted, 2049 the first refused, and 65535 the largest the header
	// can hold.
	for (int nWidth : {2048, 2049, 65535})
	{
		SCOPED_TRACE(nWidth);
		// One run packet of 128 pixels per 128 pixels of the row.
		std::vector<uint8_t> data;
		for (int nLeft = nWidth; nLeft > 0; nLeft -= 128)
		{
			const int nCount = nLeft < 128 ? nLeft : 128;
			// The head byte holds the count less one. A width of 2049 gives sixteen packets headed
			// 0xFF and one headed 0x80 for the last pixel, so the data is complete and only the
			// width can cause a refusal.
			data.insert(data.end(), {static_cast<uint8_t>(0x80 | (nCount - 1)), 1, 2, 3, 4});
		}
		std::vector<uint8_t> rgba;
		int nReadWidth = 0, nReadHeight = 0;
		const bool bRead = ReadAsRGBA(TGABytes({10, nWidth, 1, 32}, {}, data), rgba, nReadWidth, nReadHeight);
		EXPECT_EQ(bRead, nWidth <= 2048);
		if (bRead)
		{
			// The last pixel shows that decoding reached the end of the row.
			EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), (std::vector<uint8_t>{3, 2, 1, 4}));
		}
	}
	// Uncompressed rows have no such limit.
	std::vector<uint8_t> rgba;
	int nReadWidth = 0, nReadHeight = 0;
	const std::vector<uint8_t> wide = TGABytes({3, 5000, 1, 8}, {}, std::vector<uint8_t>(5000, 3));
	EXPECT_TRUE(ReadAsRGBA(wide, rgba, nReadWidth, nReadHeight));
	EXPECT_EQ(nReadWidth, 5000);
}

TEST(TGAReader, AStreamTooShortForTheImageIsRefusedBeforeAnythingIsMade)
{
	struct Case
	{
		const char *m_pszName;
		std::vector<uint8_t> m_File;
	};
	// 4000 x 4000 pixels announced by a few bytes, and images no buffer holds.
	const Case cases[] = {
		{"raw rows", TGABytes({2, 4000, 4000, 32}, {}, std::vector<uint8_t>(4000 * 4, 1))},
		{"run-length packets", TGABytes({10, 2000, 4000, 32}, {}, {0xFF, 1, 2, 3, 4})},
		{"65535 x 65535", TGABytes({3, 65535, 65535, 8}, {}, std::vector<uint8_t>(100, 1))},
		{"an empty image", TGABytes({2, 0, 3, 32}, {}, {})},
	};
	// The raw image needs 64,000,000 bytes and has 16,000. The run-length one needs at least
	// 8,000,000 / 128 = 62,500 packets of five bytes and has one; its width of 2000 keeps the row
	// limit out of play. 65535 x 65535 pixels at four bytes exceed what a 32-bit int can count.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		std::vector<uint8_t> file = c.m_File;
		CUtlStreamBuffer stream(file.data(), static_cast<int>(file.size()));
		CUtlStreamBuffer work;
		int nWidth = -1, nHeight = -1;
		EXPECT_FALSE(ReadTGAStreamAsRGBA8888(work, stream, nWidth, nHeight));
		// A size of 0 shows that the refusal came before any memory was taken for the image, so a
		// tiny file cannot cause a huge allocation.
		EXPECT_EQ(work.Size(), 0);
		EXPECT_EQ(nWidth, -1);
	}
}

TEST(TGAReader, ATargetSmallerThanTheImageIsLeftAlone)
{
	const std::vector<uint8_t> file = TGABytes({3, 4, 4, 8}, {}, std::vector<uint8_t>(16, 80));
	std::vector<uint8_t> target(64, TGA_TEST_UNTOUCHED);
	// The vector could hold the whole image, but the stated 2 x 2 size decides; the image is
	// neither cropped nor scaled to fit.
	EXPECT_FALSE(ReadIntoTarget(file, target, 2, 2));
	EXPECT_EQ(target, std::vector<uint8_t>(64, TGA_TEST_UNTOUCHED));

	// The same file with a large enough target, which shows that the size alone caused the
	// refusal.
	ASSERT_TRUE(ReadIntoTarget(file, target, 4, 4));
	EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + 4), (std::vector<uint8_t>{80, 80, 80, 255}));
}

TEST(TGAReader, ATargetFormatAndMipsComeFromTheImageLibrary)
{
	// A 2 x 2 32-bit image, top row first: red, green / blue, white.
	const std::vector<uint8_t> file = TGABytes(
		{2, 2, 2, 32, 0x28}, {}, Flatten({{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}));
	// 16 bytes for the 2 x 2 level and 4 for the 1 x 1 level after it; a smaller buffer would be
	// overrun when mips are requested.
	std::vector<uint8_t> target(20, TGA_TEST_UNTOUCHED);
	std::vector<uint8_t> copy = file;
	CUtlStreamBuffer stream(copy.data(), static_cast<int>(copy.size()));
	ASSERT_TRUE(ReadTGAStream(target.data(), stream, 2, 2, IMAGE_FORMAT_BGRA8888, 2.2f, true));
	// The file already stores B, G, R, A with the top row first, so the first level equals its
	// pixel data.
	EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + 16),
			  Flatten({{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}));
	// Only checks that the level was written, leaving its value open.
	EXPECT_NE(target[16], TGA_TEST_UNTOUCHED) << "the 1 x 1 level follows";
}
} // namespace tgatest
