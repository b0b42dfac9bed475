// Pictures of the game directory as images: one shared image per name and
// filtering, measured by the picture's texture, drawn stretched over the
// image's rectangle; a missing picture measures 0 by 0 and draws nothing.
#include "qgui2/controls/textureimage.h"

#include "controlsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textureimagetest
{
using CTextureImageTest = qguitest::CControlsTest;

TEST_F(CTextureImageTest, OneSharedImagePerNameAndFiltering)
{
	// The test writes no picture for this name, yet an image is returned: null is only for an
	// empty or null name, as checked at the end.
	qgui::TextureImage *pPlain = qgui::TextureImage::FindOrLoad("qgui/shared", false);
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(qgui::TextureImage::FindOrLoad("qgui/shared", false), pPlain);
	qgui::TextureImage *pFiltered = qgui::TextureImage::FindOrLoad("qgui/shared", true);
	ASSERT_NE(pFiltered, nullptr);
	EXPECT_NE(pFiltered, pPlain);
	EXPECT_TRUE(pFiltered->IsHardwareFiltered());
	EXPECT_STREQ(pFiltered->GetName(), "qgui/shared");
	EXPECT_EQ(qgui::TextureImage::FindOrLoad("", false), nullptr);
	EXPECT_EQ(qgui::TextureImage::FindOrLoad(nullptr, true), nullptr);
}

TEST_F(CTextureImageTest, MeasuresAndDrawsThePicture)
{
	// The name given to the image lacks the "materials/" folder and the ".png" ending. The content
	// is no real picture data, so the 8 by 8 expected below does not come from these bytes.
	WriteGameFile("materials/qgui/measured.png", "picture");
	qgui::TextureImage image("qgui/measured", false);
	int wide = 0, tall = 0;
	image.GetContentSize(wide, tall);
	EXPECT_EQ(wide, 8);
	EXPECT_EQ(tall, 8);
	image.GetSize(wide, tall);
	EXPECT_EQ(wide, 8) << "unsized, the image has the picture's size";

	image.SetPos(3, 4);
	image.SetSize(20, 10);
	image.Paint();
	const std::vector<qguitest::SurfaceCall_t> textures = m_Surface.CallsNamed("Texture");
	ASSERT_EQ(textures.size(), 1u);
	// The call records left, top, right and bottom, not a size: 3 + 20 = 23 and 4 + 10 = 14.
	EXPECT_EQ(std::vector<int>(textures[0].m_n, textures[0].m_n + 4), (std::vector<int>{3, 4, 23, 14}));
	const int nTexture = std::stoi(textures[0].m_Text);
	// Texture numbers start at 1 and the file list at 0; this check keeps the index below from
	// going negative.
	ASSERT_GE(nTexture, 1);
	EXPECT_EQ(m_Surface.m_TextureFiles[nTexture - 1], "materials/qgui/measured.png");
}

TEST_F(CTextureImageTest, AMissingPictureMeasuresNothingAndDrawsNothing)
{
	qgui::TextureImage image("qgui/absent", false);
	int wide = -1, tall = -1;
	image.GetContentSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
	// Gives Paint() a real rectangle, so that only the missing picture can explain why nothing is
	// drawn.
	image.SetSize(10, 10);
	image.Paint();
	EXPECT_TRUE(m_Surface.CallsNamed("Texture").empty());
}
} // namespace textureimagetest
