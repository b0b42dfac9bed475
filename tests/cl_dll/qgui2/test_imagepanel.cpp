// The image panel: its fill colour from numbers or a scheme colour, the scheme
// picture it draws in opaque white, unscaled (the panel takes the picture's
// size) or scaled (the picture follows the panel), and its resource keys.
#include "qgui2/controls/imagepanel.h"

#include "controlsfixture.h"

#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/iimage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace imagepaneltest
{
class CImagePanelTest : public qguitest::CControlsTest
{
protected:
	// A panel below the root, 40 by 30, given the resource keys (each a name
	// and a value) and painted once.
	void Place(qgui::ImagePanel &panel, const std::vector<std::pair<const char *, const char *>> &keys)
	{
		panel.SetParentHandle(Root());
		// The size is set before the keys are applied: a scaled picture takes on this 40 by 30,
		// while an unscaled one replaces it with its own size.
		panel.SetBounds(0, 0, 40, 30);
		KeyValues *pIn = new KeyValues(panel.GetName());
		for (const auto &[pszKey, pszValue] : keys)
			pIn->SetString(pszKey, pszValue);
		panel.ApplySettings(pIn);
		// The tree is gone before the frame runs, so whatever painting needs from the keys must
		// have been taken during ApplySettings.
		pIn->Destroy();
		m_Surface.Forget();
		RunFrame();
	}
	// The surface record is not split by panel, so calls are matched by handle; their recorded
	// order is kept.
	std::vector<qguitest::SurfaceCall_t> CallsBy(qgui::Panel &panel, const std::string &op) const
	{
		std::vector<qguitest::SurfaceCall_t> calls;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed(op))
		{
			if (call.m_hPanel == panel.GetPanelHandle())
				calls.push_back(call);
		}
		return calls;
	}
};

TEST_F(CImagePanelTest, AnswersItsClassName)
{
	// Never placed or given keys, so the checks see the constructor's own values: no picture and a
	// fully transparent fill.
	qgui::ImagePanel panel(nullptr, "picture");
	EXPECT_STREQ(panel.GetClassName(), "ImagePanel");
	EXPECT_EQ(panel.GetImage(), nullptr);
	EXPECT_EQ(panel.GetFillColor(), Color(0, 0, 0, 0));
}

TEST_F(CImagePanelTest, FillColourComesFromNumbersOrTheScheme)
{
	struct FillCase_t
	{
		const char *m_pszValue;
		bool m_bFills;
		Color m_Expected;
	};
	// Three numbers get alpha 255, four supply their own alpha, and a word is looked up in the
	// scheme, an unknown one giving 0,0,0,0. Alpha 0 means no fill call at all, even though "0 0
	// 255 0" still keeps its blue.
	const FillCase_t cases[] = {
		{"255 0 0", true, Color(255, 0, 0, 255)},
		{"10 20 30 40", true, Color(10, 20, 30, 40)},
		{"Orange", true, Color(255, 155, 0, 255)},
		{"0 0 255 0", false, Color(0, 0, 255, 0)},
		{"NoSuchColour", false, Color(0, 0, 0, 0)},
	};
	for (const FillCase_t &c : cases)
	{
		qgui::ImagePanel panel(nullptr, "filled");
		Place(panel, {{"fillcolor", c.m_pszValue}});
		EXPECT_EQ(panel.GetFillColor(), c.m_Expected) << c.m_pszValue;
		const std::vector<qguitest::SurfaceCall_t> fills = CallsBy(panel, "FillRect");
		if (!c.m_bFills)
		{
			EXPECT_TRUE(fills.empty()) << c.m_pszValue;
			continue;
		}
		ASSERT_EQ(fills.size(), 1u) << c.m_pszValue;
		EXPECT_EQ(fills[0].m_Color, c.m_Expected) << c.m_pszValue;
		EXPECT_EQ(fills[0].m_n[0], 0);
		EXPECT_EQ(fills[0].m_n[1], 0);
		EXPECT_EQ(fills[0].m_n[2], 40);
		EXPECT_EQ(fills[0].m_n[3], 30);

		KeyValues *pOut = new KeyValues("out");
		panel.GetSettings(pOut);
		// The key's text is written back as it was given, not the resolved colour: "Orange"
		// returns as "Orange". The "-" default would expose a missing key.
		EXPECT_STREQ(pOut->GetString("fillcolor", "-"), c.m_pszValue);
		pOut->Destroy();
	}
}

TEST_F(CImagePanelTest, UnscaledPanelTakesThePictureSizeAndDrawsItInWhite)
{
	// The file has to exist before Place applies the keys; the short name qgui/plainlogo is
	// resolved to this path, with the folder and extension added.
	WriteGameFile("materials/qgui/plainlogo.png", "picture");
	qgui::ImagePanel panel(nullptr, "logo");
	Place(panel, {{"image", "qgui/plainlogo"}, {"fillcolor", "1 2 3"}});
	ASSERT_NE(panel.GetImage(), nullptr);
	// Place made the panel 40 by 30, so 8 by 8 can only come from the picture.
	EXPECT_EQ(panel.GetWide(), 8);
	EXPECT_EQ(panel.GetTall(), 8);

	// A second frame is recorded so that the calls come from the panel at its settled size.
	m_Surface.Forget();
	panel.Repaint();
	RunFrame();
	const std::vector<qguitest::SurfaceCall_t> fills = CallsBy(panel, "FillRect");
	const std::vector<qguitest::SurfaceCall_t> textures = CallsBy(panel, "Texture");
	ASSERT_EQ(fills.size(), 1u);
	ASSERT_EQ(textures.size(), 1u);
	// With a fill of 1 2 3 drawn by the same panel, white shows that the fill colour does not tint
	// the picture.
	EXPECT_EQ(textures[0].m_Color, Color(255, 255, 255, 255));
	EXPECT_EQ(std::vector<int>(textures[0].m_n, textures[0].m_n + 4), (std::vector<int>{0, 0, 8, 8}));
	// A Texture call carries its texture number as text. Numbers start at 1 while m_TextureFiles
	// starts at 0, hence the minus one and the check before it.
	const int nTexture = std::stoi(textures[0].m_Text);
	ASSERT_GE(nTexture, 1);
	EXPECT_EQ(m_Surface.m_TextureFiles[nTexture - 1], "materials/qgui/plainlogo.png");

	KeyValues *pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	EXPECT_STREQ(pOut->GetString("image", "-"), "qgui/plainlogo");
	// The key was never given, yet it is written as 0; the -1 default tells the two apart.
	EXPECT_EQ(pOut->GetInt("scaleImage", -1), 0);
	pOut->Destroy();
}

TEST_F(CImagePanelTest, ScaledPictureFollowsEveryResize)
{
	WriteGameFile("materials/qgui/scaledlogo.png", "picture");
	qgui::ImagePanel panel(nullptr, "scaled");
	Place(panel, {{"image", "qgui/scaledlogo"}, {"scaleImage", "1"}});
	// Fetched once and reused after each resize, so the panel must resize this same picture object
	// and not replace it.
	qgui::IImage *pImage = panel.GetImage();
	ASSERT_NE(pImage, nullptr);
	EXPECT_EQ(panel.GetWide(), 40);
	EXPECT_EQ(panel.GetTall(), 30);

	for (const auto &[nWide, nTall] : std::vector<std::pair<int, int>>{{60, 20}, {12, 90}})
	{
		panel.SetSize(nWide, nTall);
		int wide = 0, tall = 0;
		// Read before any frame runs: the picture has to follow inside SetSize, not at the next
		// paint. Going from 60 by 20 to 12 by 90 also shows that proportions are not kept.
		pImage->GetSize(wide, tall);
		EXPECT_EQ(wide, nWide);
		EXPECT_EQ(tall, nTall);
		m_Surface.Forget();
		RunFrame();
		const std::vector<qguitest::SurfaceCall_t> textures = CallsBy(panel, "Texture");
		ASSERT_EQ(textures.size(), 1u);
		EXPECT_EQ(textures[0].m_n[2], nWide);
		EXPECT_EQ(textures[0].m_n[3], nTall);
	}
}

TEST_F(CImagePanelTest, AMissingPictureDrawsNothing)
{
	qgui::ImagePanel panel(nullptr, "missing");
	// No file is written for this name, and without a fillcolor key the fill stays transparent, so
	// the frame must pass with neither call.
	Place(panel, {{"image", "qgui/not-there"}});
	EXPECT_TRUE(CallsBy(panel, "Texture").empty());
	EXPECT_TRUE(CallsBy(panel, "FillRect").empty());
}

TEST_F(CImagePanelTest, BorderKeyTakesTheSchemeBorderAndDescriptionListsTheKeys)
{
	qgui::ImagePanel panel(nullptr, "framed");
	Place(panel, {{"border", "ButtonBorder"}});
	ASSERT_NE(panel.GetBorder(), nullptr);
	KeyValues *pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	EXPECT_STREQ(pOut->GetString("border", "-"), "ButtonBorder");
	pOut->Destroy();
	const std::string description = panel.GetDescription();
	// The order and spacing of the keys matter to this search, and the leading comma means that
	// other text comes before them.
	EXPECT_NE(description.find(", string image, string border, string fillcolor, bool scaleImage"), std::string::npos);
}
} // namespace imagepaneltest
