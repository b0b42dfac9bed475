// BitmapImage: a material bound to its file's surface texture, drawn over
// the panel it paints for (its own size for none) in its colour with the alpha
// scaled, as a part of the texture when asked, and as a turned quad for a yaw.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/hud/widgets/bitmapimage.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panel.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace bitmapimagetest
{
// Drives an image directly against a recording surface and compares the texture ids, corners,
// colours and vertices it sends. Some tests paint for no panel, where the image's own size counts,
// and others for a 40 x 30 holder panel, whose size takes over. The holder hangs under the
// fixture's root, so it is created after the base set-up and released before the base tear-down.
class BitmapImageTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pPanel = std::make_unique<qgui::Panel>(nullptr, "holder");
		m_pPanel->SetParentHandle(Root());
		m_pPanel->SetBounds(10, 10, 40, 30);
	}
	void TearDown() override
	{
		m_pPanel.reset();
		qguitest::CControlsTest::TearDown();
	}

	std::unique_ptr<qgui::Panel> m_pPanel;
};

TEST_F(BitmapImageTest, TheMaterialGetsATextureOfItsOwnAndItsSizeIsTheDrawingSize)
{
	BitmapImage image(0, "hud/scanner");
	ASSERT_EQ(m_Surface.m_TextureFiles.size(), 1u);
	EXPECT_EQ(m_Surface.m_TextureFiles[0], "hud/scanner");
	int wide = 0, tall = 0;
	image.GetSize(wide, tall);
	EXPECT_EQ(wide, 8);
	EXPECT_EQ(tall, 8);

	image.SetPos(3, 4);
	image.Paint();
	const auto drawn = m_Surface.CallsNamed("Texture");
	ASSERT_EQ(drawn.size(), 1u);
	// The text carries the texture id, and the first file bound gets 1.
	EXPECT_EQ(drawn[0].m_Text, L"1");
	// The four numbers are corners, not a size: 3 + 8 = 11 and 4 + 8 = 12.
	EXPECT_EQ(std::vector<int>(drawn[0].m_n, drawn[0].m_n + 4), (std::vector<int>{3, 4, 11, 12}));
	EXPECT_EQ(drawn[0].m_Color, Color(255, 255, 255, 255));
}

TEST_F(BitmapImageTest, MaterialsSetOverAndOverTakeOneTextureIdPerFile)
{
	BitmapImage image;
	for (int i = 0; i < 50; ++i)
	{
		// Pass 0 is even and binds "hud/second" first, then the other image binds "hud/first",
		// giving ids 1 and 2. The last pass, 49, is odd and leaves the image on "hud/first", hence
		// id 2 below.
		ASSERT_TRUE(image.SetMaterial(0, i % 2 ? "hud/first" : "hud/second"));
		BitmapImage other(0, "hud/first");
	}
	EXPECT_EQ(m_Surface.m_TextureFiles, (std::vector<std::string>{"hud/second", "hud/first"}));
	m_Surface.Forget();
	image.Paint();
	const auto drawn = m_Surface.CallsNamed("Texture");
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].m_Text, L"2") << "the last material set";
}

TEST_F(BitmapImageTest, WithAPanelItCoversThePanelsSizeTintedAndFaded)
{
	struct Case
	{
		bool m_bSubRect;
		float m_flAlphaFactor;
		const char *m_pszOp;
		int m_nAlpha;
	};
	// The factor scales the colour's own alpha: 200 x 0.5 = 100 and 200 x 0.25 = 50. Red, green
	// and blue stay as set.
	const Case cases[] = {
		{false, 1.0f, "Texture", 200},
		{false, 0.5f, "Texture", 100},
		{true, 0.25f, "SubRect", 50},
	};
	for (const Case &c : cases)
	{
		BitmapImage image(m_pPanel->GetPanelHandle(), "hud/scanner");
		image.SetColor(Color(10, 20, 30, 200));
		image.SetPos(2, 1);
		image.SetSubRect(c.m_bSubRect, 0.25f, 0.5f, 0.75f, 1.0f);
		m_Surface.Forget();
		image.PaintImage(m_pPanel->GetPanelHandle(), 0.0f, c.m_flAlphaFactor);
		ASSERT_EQ(m_Surface.m_Calls.size(), 1u) << c.m_pszOp;
		const qguitest::SurfaceCall_t &call = m_Surface.m_Calls[0];
		EXPECT_EQ(call.m_strOp, c.m_pszOp);
		// The offset 2, 1 plus the panel's 40 x 30 gives 42, 31. The panel's own position 10, 10
		// does not enter, as drawing is relative to the panel.
		EXPECT_EQ(std::vector<int>(call.m_n, call.m_n + 4), (std::vector<int>{2, 1, 42, 31})) << c.m_pszOp;
		EXPECT_EQ(call.m_Color, Color(10, 20, 30, c.m_nAlpha)) << c.m_pszOp;
		if (c.m_bSubRect)
		{
			// The texture part travels separately from the corners, so it selects what is shown
			// without shrinking the area covered.
			EXPECT_EQ(std::vector<float>(call.m_fl, call.m_fl + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
		}
	}
}

TEST_F(BitmapImageTest, AYawDrawsTheQuadTurnedAboutItsCentreNotTheRectangle)
{
	BitmapImage image(0, "hud/scanner");
	image.SetSize(20, 10);
	image.SetPos(100, 100);
	m_Surface.Forget();
	// The corner 100, 100 lies at -10, -5 from the centre 110, 105. The quarter turn takes it to
	// -5, 10, which is the first expected vertex, 105, 115. Each row holds x, y and then the two
	// texture coordinates, which stay with their corner while it turns.
	image.PaintImage(0, 90.0f, 1.0f);
	EXPECT_TRUE(m_Surface.CallsNamed("Texture").empty());
	const auto quads = m_Surface.CallsNamed("Polygon");
	ASSERT_EQ(quads.size(), 1u);
	ASSERT_EQ(quads[0].m_Vertices.size(), 4u);
	// Centre 110, 105; the 20 x 10 rectangle turned a quarter: 10 wide and 20 tall.
	const float expected[4][4] = {{105.0f, 115.0f, 0.0f, 0.0f},
								  {105.0f, 95.0f, 1.0f, 0.0f},
								  {115.0f, 95.0f, 1.0f, 1.0f},
								  {115.0f, 115.0f, 0.0f, 1.0f}};
	for (int i = 0; i < 4; ++i)
	{
		const QGuiVertex_t &vertex = quads[0].m_Vertices[static_cast<size_t>(i)];
		// Positions pass through the rotation and get a tolerance, while the texture coordinates
		// are compared exactly.
		EXPECT_NEAR(vertex.m_flPosition[0], expected[i][0], 1e-3f) << i;
		EXPECT_NEAR(vertex.m_flPosition[1], expected[i][1], 1e-3f) << i;
		EXPECT_EQ(vertex.m_flTexCoord[0], expected[i][2]) << i;
		EXPECT_EQ(vertex.m_flTexCoord[1], expected[i][3]) << i;
	}
}

TEST_F(BitmapImageTest, InitNeedsAMaterialAndTakesWhiteForAColourThatDoesNotScan)
{
	struct Case
	{
		const char *m_pszMaterial;
		const char *m_pszColor;
		bool m_bResult;
		Color m_Color;
	};
	// Without a usable material Init fails and the colour stays white, even though "1 2 3 4" would
	// scan. With a material, a missing or three-number colour does not make Init fail.
	const Case cases[] = {
		{nullptr, "1 2 3 4", false, Color(255, 255, 255, 255)},
		{"", "1 2 3 4", false, Color(255, 255, 255, 255)},
		{"hud/scanner", "1 2 3 4", true, Color(1, 2, 3, 4)},
		{"hud/scanner", "1 2 3", true, Color(255, 255, 255, 255)},
		{"hud/scanner", nullptr, true, Color(255, 255, 255, 255)},
	};
	for (const Case &c : cases)
	{
		KeyValues *pValues = new KeyValues("image");
		// A null in the table means the key is left out altogether, not set to nothing.
		if (c.m_pszMaterial)
			pValues->SetString("material", c.m_pszMaterial);
		if (c.m_pszColor)
			pValues->SetString("color", c.m_pszColor);
		BitmapImage image;
		testsupport::CSpewCapture spew;
		EXPECT_EQ(image.Init(0, pValues), c.m_bResult) << (c.m_pszMaterial ? c.m_pszMaterial : "none");
		EXPECT_EQ(image.GetColor(), c.m_Color) << (c.m_pszColor ? c.m_pszColor : "none");
		pValues->Destroy();
	}
}

TEST_F(BitmapImageTest, InitializeImageReadsTheNamedSectionAndFailsWithoutIt)
{
	KeyValues *pValues = new KeyValues("button");
	pValues->FindKey("enabledImage", true)->SetString("material", "hud/enabled");
	BitmapImage image;
	// The missing section must fail before any texture is bound, which the empty file list
	// confirms.
	EXPECT_FALSE(BitmapImage::InitializeImage(pValues, "pressedImage", m_pPanel.get(), &image));
	EXPECT_TRUE(m_Surface.m_TextureFiles.empty());
	EXPECT_TRUE(BitmapImage::InitializeImage(pValues, "enabledImage", m_pPanel.get(), &image));
	ASSERT_EQ(m_Surface.m_TextureFiles.size(), 1u);
	EXPECT_EQ(m_Surface.m_TextureFiles[0], "hud/enabled");
	// Painted for the panel it was set up with.
	m_Surface.Forget();
	image.Paint();
	const auto drawn = m_Surface.CallsNamed("Texture");
	ASSERT_EQ(drawn.size(), 1u);
	// No size was set on the image, so 40 x 30 can only come from the panel passed to
	// InitializeImage.
	EXPECT_EQ(drawn[0].m_n[2], 40);
	EXPECT_EQ(drawn[0].m_n[3], 30);
	pValues->Destroy();
}
} // namespace bitmapimagetest
