// TGA files through the engine's base file system: written whole or refused,
// read back with their header information, and nothing done without a binding.
#include "cl_dll/imagelib/tgareader.h"
#include "cl_dll/imagelib/tgawriter.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/text/utlstreambuffer.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace tgatest
{
namespace fs = std::filesystem;
using namespace ImageLib;

// Runs the TGA reader and writer on real files in a temporary game directory. The fixture binds
// both to a loaded file system library before its tests and unbinds them afterwards, because the
// bindings outlive a single test. Tests also place and fetch bytes with standard streams, so the
// functions under test are checked against something other than themselves. The factory here
// yields null for every request, which is how a binding is undone. The last test stands outside
// the fixture and clears the bindings itself, so it does not rely on test order.
void *NoInterface(const char *, int *)
{
	return nullptr;
}

class TGAFilesTest : public ::testing::Test
{
protected:
	// A failed bind is a fatal failure, so gtest skips the test body but still runs TearDown. The
	// "save" directory is made here because the tests put their files in it.
	void SetUp() override
	{
		ASSERT_TRUE(BindTGAReaderFileSystem(m_Library.Factory()));
		ASSERT_TRUE(BindTGAWriterFileSystem(m_Library.Factory()));
		fs::create_directories(m_Files.GameDir() / "save");
	}
	void TearDown() override
	{
		// Binding to a factory that yields null returns false and drops the old interface.
		// TearDown runs before the members are destroyed, so m_Library still exists at this point.
		EXPECT_FALSE(BindTGAReaderFileSystem(NoInterface));
		EXPECT_FALSE(BindTGAWriterFileSystem(NoInterface));
	}

	// A file that cannot be opened gives an empty vector, the same as an empty file.
	std::vector<uint8_t> FileBytes(const char *pszName) const
	{
		std::ifstream file(m_Files.GameDir() / pszName, std::ios::binary);
		return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}
	// Replaces an existing file. The temporary stream is closed at the end of the statement, so
	// the bytes are in the file before the next call reads it.
	void PutFile(const char *pszName, const std::vector<uint8_t> &bytes) const
	{
		std::ofstream(m_Files.GameDir() / pszName, std::ios::binary)
			.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}

	// Constructed before m_Library and destroyed after it, so the game directory object is there
	// for the library's whole life.
	testsupport::CTempGameFileSystem m_Files{"GAME", FILESYSTEM_WRITE_PATH_ID};
	testsupport::CLoadedLibrary m_Library{"filesystem_stdio.so"};
};

TEST_F(TGAFilesTest, AWrittenFileReadsBackWithItsHeader)
{
	std::vector<uint8_t> pixels(180 * 100 * 3);
	// Neighbouring bytes differ, and so do rows, 540 bytes apart, so swapped channels or misplaced
	// rows would fail the comparisons below.
	for (size_t i = 0; i < pixels.size(); ++i)
		pixels[i] = static_cast<uint8_t>(i * 7);
	ASSERT_TRUE(WriteTGAFile(pixels.data(), "save/picture.tga", 180, 100, IMAGE_FORMAT_RGB888, IMAGE_FORMAT_RGB888));
	// 18 header bytes + 180 * 100 * 3 pixel bytes = 54018.
	EXPECT_EQ(FileBytes("save/picture.tga").size(), 54018u);

	int nWidth, nHeight;
	ImageFormat format;
	float flGamma;
	ASSERT_TRUE(GetTGAInfo("save/picture.tga", nWidth, nHeight, format, flGamma));
	EXPECT_EQ(nWidth, 180);
	EXPECT_EQ(nHeight, 100);
	// The format is that of the stored bytes, B, G, R, although the source was RGB888.
	EXPECT_EQ(format, IMAGE_FORMAT_BGR888);
	EXPECT_FLOAT_EQ(flGamma, 2.2f);

	CUtlStreamBuffer work;
	ASSERT_TRUE(ReadTGAFileAsRGBA8888("save/picture.tga", work, nWidth, nHeight));
	// Pixel 181 is row 1, column 1. Its source bytes start at 3 * 181 = 543, and alpha is filled
	// in as 255.
	EXPECT_EQ(std::vector<uint8_t>(work.Base() + 4 * 181, work.Base() + 4 * 182),
			  (std::vector<uint8_t>{pixels[543], pixels[544], pixels[545], 255}));

	std::vector<uint8_t> target(180 * 100 * 3);
	ASSERT_TRUE(ReadTGAFile(target.data(), "save/picture.tga", 180, 100, IMAGE_FORMAT_RGB888, 2.2f, false));
	EXPECT_EQ(target, pixels);
}

TEST_F(TGAFilesTest, AFileThatCannotBeOpenedGivesFalse)
{
	// Exactly 4 * 4 one-byte pixels, so the path is the only reason to fail.
	const std::vector<uint8_t> pixels(16, 9);
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(WriteTGAFile(pixels.data(), "missing/picture.tga", 4, 4, IMAGE_FORMAT_I8, IMAGE_FORMAT_I8));
	// A path that climbs out of the game directory; the next line checks that no file appeared
	// there.
	EXPECT_FALSE(WriteTGAFile(pixels.data(), "../picture.tga", 4, 4, IMAGE_FORMAT_I8, IMAGE_FORMAT_I8));
	EXPECT_FALSE(fs::exists(m_Files.GameDir().parent_path() / "picture.tga"));

	int nWidth, nHeight;
	ImageFormat format;
	float flGamma;
	CUtlStreamBuffer work;
	EXPECT_FALSE(GetTGAInfo("save/none.tga", nWidth, nHeight, format, flGamma));
	EXPECT_FALSE(ReadTGAFileAsRGBA8888("save/none.tga", work, nWidth, nHeight));
	EXPECT_FALSE(LoadFileIntoStream(-1, "save/none.tga", work));
}

TEST_F(TGAFilesTest, DataThatCannotBeWrittenLeavesTheFileAlone)
{
	PutFile("save/kept.tga", {1, 2, 3});
	const std::vector<uint8_t> pixels(64, 9);
	// The 64 source bytes are enough for 4 x 4 RGBA8888, so it is the pairing with RGB888 that is
	// refused, and this must happen before the existing file is truncated.
	EXPECT_FALSE(WriteTGAFile(pixels.data(), "save/kept.tga", 4, 4, IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_RGB888));
	EXPECT_EQ(FileBytes("save/kept.tga"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(TGAFilesTest, AShortHeaderGivesNoInformation)
{
	// One byte less than the 18-byte header.
	PutFile("save/short.tga", std::vector<uint8_t>(17, 0));
	int nWidth = -1, nHeight = -1;
	ImageFormat format;
	float flGamma;
	EXPECT_FALSE(GetTGAInfo("save/short.tga", nWidth, nHeight, format, flGamma));
	EXPECT_EQ(nWidth, -1);
}

TEST_F(TGAFilesTest, LoadingAFileReadsAsManyBytesAsAsked)
{
	PutFile("save/bytes.bin", {10, 11, 12, 13, 14});
	struct Case
	{
		int m_nSize;
		bool m_bLoaded;
	};
	// -1 asks for the whole file, 0 succeeds with nothing read, and 6 fails because the file has
	// only five bytes.
	for (const Case &c : {Case{-1, true}, Case{3, true}, Case{0, true}, Case{6, false}})
	{
		SCOPED_TRACE(c.m_nSize);
		CUtlStreamBuffer stream;
		EXPECT_EQ(LoadFileIntoStream(c.m_nSize, "save/bytes.bin", stream), c.m_bLoaded);
		if (c.m_bLoaded)
		{
			const int nExpected = c.m_nSize < 0 ? 5 : c.m_nSize;
			ASSERT_EQ(stream.TellWrite(), nExpected);
			const std::vector<uint8_t> file = {10, 11, 12, 13, 14};
			EXPECT_EQ(std::vector<uint8_t>(stream.Base(), stream.Base() + nExpected),
					  std::vector<uint8_t>(file.begin(), file.begin() + nExpected));
		}
	}
	// The caller's memory is not grown.
	uint8_t small[2];
	CUtlStreamBuffer fixed(small, sizeof(small));
	EXPECT_FALSE(LoadFileIntoStream(-1, "save/bytes.bin", fixed));
}

TEST(TGAFilesUnbound, NothingIsReadOrWrittenWithoutAFileSystem)
{
	// Clears the bindings in two ways, by a factory that yields null and by a null factory. The
	// results are ignored, since nothing may have been bound before.
	BindTGAReaderFileSystem(NoInterface);
	BindTGAWriterFileSystem(nullptr);
	const std::vector<uint8_t> pixels(16, 9);
	int nWidth, nHeight;
	ImageFormat format;
	float flGamma;
	CUtlStreamBuffer work;
	std::vector<uint8_t> target(64);
	EXPECT_FALSE(WriteTGAFile(pixels.data(), "picture.tga", 4, 4, IMAGE_FORMAT_I8, IMAGE_FORMAT_I8));
	EXPECT_FALSE(GetTGAInfo("picture.tga", nWidth, nHeight, format, flGamma));
	EXPECT_FALSE(ReadTGAFileAsRGBA8888("picture.tga", work, nWidth, nHeight));
	EXPECT_FALSE(ReadTGAFile(target.data(), "picture.tga", 4, 4, IMAGE_FORMAT_I8, 2.2f, false));
	EXPECT_FALSE(LoadFileIntoStream(-1, "picture.tga", work));
}
} // namespace tgatest
