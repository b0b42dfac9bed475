// Textures from materials/NAME.png through the game's file system: the texels
// of the picture with a mip chain down to 1 x 1; a missing, damaged or escaping
// picture gives the error texture (a checkerboard) with one warning.
#include "materialfixture.h"

#include "engine/render/pngwriter.h"
#include "engine/render/textureimageloader.h"

#include <unistd.h>

namespace
{
using testsupport::CountOf;
using testsupport::CSpewCapture;

class TextureLoadingTest : public MaterialFixture
{
protected:
	// A picture whose texel (x, y) is (10x, 20y, x + y, 255 - x).
	static CRenderPicture Ramp(int nWidth, int nHeight)
	{
		// Rows go from the top, x fastest, four bytes a texel. The casts wrap at 256, so x = 26
		// gives red 4; that happens in the very wide picture, not in the 5 x 3 one whose values
		// are checked.
		CRenderPicture picture;
		picture.m_nWidth = nWidth;
		picture.m_nHeight = nHeight;
		for (int y = 0; y < nHeight; ++y)
			for (int x = 0; x < nWidth; ++x)
				picture.m_Pixels.insert(picture.m_Pixels.end(),
										{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(20 * y),
										 static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x)});
		return picture;
	}
	void WritePicture(const std::string &name, const CRenderPicture &picture) const
	{
		// Makes the directories and gives the path; the PNG then replaces the empty file.
		const std::filesystem::path path = WriteMaterialFile(name, "");
		std::string error;
		ASSERT_TRUE(WritePng(path.string(), picture, error)) << error;
	}
	static const CTextureImage &ImageOf(IQTexture *pTexture)
	{
		return *static_cast<CTexture *>(pTexture)->Sampled().m_pImage;
	}
};

TEST_F(TextureLoadingTest, APictureGivesItsTexelsAndAMipChain)
{
	// Odd sides, so that the halving has to round.
	WritePicture("test/ramp.png", Ramp(5, 3));
	CSpewCapture spew;
	IQTexture *pTexture = m_Materials.FindTexture("test/ramp", "World");
	ASSERT_FALSE(pTexture->IsError()) << spew.Text();
	EXPECT_STREQ(pTexture->GetName(), "test/ramp");
	EXPECT_EQ(pTexture->GetActualWidth(), 5);
	EXPECT_EQ(pTexture->GetActualHeight(), 3);
	EXPECT_EQ(pTexture->GetNumAnimationFrames(), 1);
	EXPECT_EQ(m_Materials.FindTexture("TEST/Ramp.png", "World"), pTexture) << "one texture per name, in any case";

	const CTextureImage &image = ImageOf(pTexture);
	// Each side halves, rounding down but not below 1: 5, 2, 1 across and 3, 1, 1 down.
	const int sizes[][2] = {{5, 3}, {2, 1}, {1, 1}};
	ASSERT_EQ(image.m_Levels.size(), std::size(sizes));
	for (size_t i = 0; i < std::size(sizes); ++i)
	{
		EXPECT_EQ(image.m_Levels[i].m_nWidth, sizes[i][0]) << "level " << i;
		EXPECT_EQ(image.m_Levels[i].m_nHeight, sizes[i][1]) << "level " << i;
		EXPECT_EQ(image.m_Levels[i].m_Pixels.size(), static_cast<size_t>(sizes[i][0] * sizes[i][1] * 4));
	}
	const CRenderPicture ramp = Ramp(5, 3);
	EXPECT_EQ(image.m_Levels[0].m_Pixels, ramp.m_Pixels) << "rows from the top, as written";
	// Level 1 texel (1, 0) averages texels (2..3, 0..1): (25, 10, 3, 252.5 -> 253).
	const uint8_t *pTexel = &image.m_Levels[1].m_Pixels[4];
	// Texel 1 starts at byte 4. Red averages 20 and 30, green 0 and 20, blue 2, 3, 3 and 4; the
	// last channel, 253 and 252 in equal parts, shows that halves round up. The fifth column, red
	// 40, stays out of it.
	EXPECT_EQ(pTexel[0], 25);
	EXPECT_EQ(pTexel[1], 10);
	EXPECT_EQ(pTexel[2], 3);
	EXPECT_EQ(pTexel[3], 253);
	EXPECT_EQ(spew.Text(), "");
}

TEST_F(TextureLoadingTest, ReferencesAreCounted)
{
	WritePicture("test/ramp.png", Ramp(2, 2));
	IQTexture *pTexture = m_Materials.FindTexture("test/ramp", "World");
	pTexture->IncrementReferenceCount();
	pTexture->IncrementReferenceCount();
	// Two after two increments: finding a texture adds no reference of its own.
	EXPECT_EQ(pTexture->GetReferenceCount(), 2);
	EXPECT_EQ(pTexture->DecrementReferenceCount(), 1);
	WriteMaterialFile("test/ramped.qmt", "\"UnlitGeneric\" { \"$basetexture\" \"test/ramp\" }\n");
	{
		// A second system makes its own texture object for the same picture. Were it shared with
		// the first, whose count still stands at 1, the variable's hold would make 2.
		CMaterialSystem materials;
		materials.SetFileSystem(m_FileSystem.Get());
		IQTexture *pHeld = materials.FindMaterial("test/ramped", "World")->FindVar("$basetexture")->GetTextureValue();
		ASSERT_NE(pHeld, nullptr);
		EXPECT_FALSE(pHeld->IsError());
		EXPECT_EQ(pHeld->GetReferenceCount(), 1) << "the variable holds its texture";
	}
}

TEST_F(TextureLoadingTest, AMissingOrBadPictureGivesTheErrorTextureWithOneWarning)
{
	// Starts with the real PNG signature, so the file has to be read past it to be refused.
	WriteMaterialFile("test/damaged.png", "\x89PNG\r\n\x1a\n not really");
	WriteMaterialFile("test/empty.png", "");
	// One texel past the largest side: 4097 against 4096.
	WritePicture("test/huge.png", Ramp(MAX_TEXTURE_SIDE + 1, 1));
	// Lies beside the game directory and takes its name as a prefix, so tests with different game
	// directories do not write the same file.
	const std::filesystem::path outside = m_FileSystem.GameDir().parent_path() /
										  (m_FileSystem.GameDir().filename().string() + "-outside.png");
	{
		std::string error;
		ASSERT_TRUE(WritePng(outside.string(), Ramp(2, 2), error)) << error;
	}
	// The link needs materials/test/ to exist, which the writes above have seen to.
	std::filesystem::create_symlink(outside, m_FileSystem.GameDir() / "materials" / "test" / "escape.png");
	const struct
	{
		const char *m_pszName;
		const char *m_pszWarning;
	} cases[] = {
		{"test/missing", "Texture test/missing not found; using the error texture\n"},
		{"test/damaged", "Texture test/damaged: materials/test/damaged.png not a PNG picture"},
		{"test/empty", "Texture test/empty: materials/test/empty.png not a PNG picture"},
		{"test/huge", "Texture test/huge: materials/test/huge.png 4097 x 1 texels (1 to 4096 a side)"},
		{"test/escape", "Texture test/escape"},
		{"../outside", "Texture ../outside not found"},
	};
	for (const auto &c : cases)
	{
		CSpewCapture spew;
		IQTexture *pTexture = m_Materials.FindTexture(c.m_pszName, "World");
		EXPECT_EQ(pTexture, m_Materials.ErrorTexture()) << c.m_pszName;
		EXPECT_TRUE(pTexture->IsError());
		EXPECT_EQ(CountOf(spew.TextOf(SPEW_WARNING), c.m_pszWarning), 1) << c.m_pszName << ": " << spew.Text();
		m_Materials.FindTexture(c.m_pszName, "World");
		// The prefix the warnings share is counted, so a second one in different words fails too.
		EXPECT_EQ(CountOf(spew.TextOf(SPEW_WARNING), "Texture "), 1) << c.m_pszName << ": warned once";
	}
	// The picture lies outside the game directory, so it has to be removed on its own.
	std::filesystem::remove(outside);

	const CTextureImage &checker = ImageOf(m_Materials.ErrorTexture());
	ASSERT_EQ(checker.Width(), 16);
	const std::vector<uint8_t> &texels = checker.m_Levels[0].m_Pixels;
	EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 4), (std::vector<uint8_t>{255, 0, 255, 255}));
	// Bytes 16 to 19 are texel 4 of the top row; the texel checked before it, the first, is opaque
	// magenta.
	EXPECT_EQ(std::vector<uint8_t>(texels.begin() + 16, texels.begin() + 20), (std::vector<uint8_t>{0, 0, 0, 255}))
		<< "a black square four texels on";
}
} // namespace
