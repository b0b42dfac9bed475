// A read-back picture written as a PNG file and read again with libpng: 8-bit
// RGBA of the same size and pixels; an unwritable path refused with a message.
#include "renderfixture.h"

#include "engine/render/pngwriter.h"
#include "support/tempdir.h"

#include <png.h>
#include <vector>

namespace
{
using rendertest::CRenderFixture;

class PngWriterTest : public CRenderFixture
{
};

struct PngFile_t
{
	bool m_bRead = false;
	png_uint_32 m_nWidth = 0;
	png_uint_32 m_nHeight = 0;
	// The file's own format, as libpng's simplified reader names it.
	png_uint_32 m_nFormat = 0;
	std::vector<uint8_t> m_Pixels;
};

PngFile_t ReadPngFile(const std::string &path)
{
	PngFile_t file;
	png_image image{};
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.c_str()))
		return file;
	file.m_nWidth = image.width;
	file.m_nHeight = image.height;
	file.m_nFormat = image.format;
	image.format = PNG_FORMAT_RGBA;
	file.m_Pixels.resize(PNG_IMAGE_SIZE(image));
	file.m_bRead = png_image_finish_read(&image, nullptr, file.m_Pixels.data(), 0, nullptr) != 0;
	png_image_free(&image);
	return file;
}

// A picture of colours across and down and translucent at the bottom right,
// so that a swapped channel, row order or a dropped alpha shows.
TEST_F(PngWriterTest, WrittenPictureReadsBackWithTheSamePixels)
{
	MakeTarget(7, 5, {0, 0, 0, 0});
	CRenderBatch batch;
	batch.m_Vertices = {At({0, 0}, 0, {1, 0, 0, 1}), At({14, 0}, 0, {0, 1, 0, 1}), At({0, 10}, 0, {0, 0, 1, 0.2f})};
	Draw(batch);
	const CRenderPicture picture = Read();
	testsupport::CTempDir dir;
	const std::string path = (dir.Path() / "picture.png").string();
	std::string error;
	ASSERT_TRUE(WritePng(path, picture, error)) << error;
	const PngFile_t file = ReadPngFile(path);
	ASSERT_TRUE(file.m_bRead);
	EXPECT_EQ(file.m_nWidth, 7u);
	EXPECT_EQ(file.m_nHeight, 5u);
	EXPECT_EQ(file.m_nFormat, static_cast<png_uint_32>(PNG_FORMAT_RGBA)) << "8-bit RGBA";
	EXPECT_EQ(file.m_Pixels, picture.m_Pixels);
	EXPECT_NE(picture.Pixel(0, 0)[0], picture.Pixel(6, 0)[0]) << "the picture has colours across";
	EXPECT_NE(picture.Pixel(0, 0)[2], picture.Pixel(0, 4)[2]) << "the picture has colours down";
}

TEST_F(PngWriterTest, UnwritablePathOrEmptyPictureIsRefused)
{
	testsupport::CTempDir dir;
	CRenderPicture picture;
	picture.m_nWidth = picture.m_nHeight = 1;
	picture.m_Pixels = {1, 2, 3, 4};
	std::string error;
	const std::string missingDir = (dir.Path() / "no" / "picture.png").string();
	EXPECT_FALSE(WritePng(missingDir, picture, error));
	EXPECT_NE(error.find(missingDir), std::string::npos) << error;
	picture.m_Pixels.clear();
	error.clear();
	const std::string empty = (dir.Path() / "empty.png").string();
	EXPECT_FALSE(WritePng(empty, picture, error));
	EXPECT_NE(error.find("no picture"), std::string::npos) << error;
}
} // namespace
