// CBitmapPanel: its settings give it a colour (white, with a warning, when the
// colour does not scan) and an image of its own; it paints the image over
// itself in its colour. An image given to it stays the giver's and lends the
// panel its colour.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/widgets/bitmapimage.h"
#include "cl_dll/hud/widgets/bitmappanel.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace bitmappaneltest
{
// Points the client at the engine with the given screen size while it lives,
// then puts the engine and the screen size back.
class CScreenSizeScope
{
public:
	// The old engine pointer and screen size are read in the initialiser list, before the body
	// replaces them. The engine is held by reference and must outlive this object.
	CScreenSizeScope(testsupport::CFakeEngineClient &engine, int nWide, int nTall)
		: m_Engine(engine), m_pSavedEngine(g_pEngineClient), m_nSavedWide(ScreenWidth()), m_nSavedTall(ScreenHeight())
	{
		g_pEngineClient = &m_Engine;
		SetSize(nWide, nTall);
	}
	~CScreenSizeScope()
	{
		// The size goes back while the fake is still the current engine, because SetSize works by
		// changing the fake's numbers and having the client read them again. With the pointer
		// restored first, the saved numbers would not be the ones read.
		SetSize(m_nSavedWide, m_nSavedTall);
		g_pEngineClient = m_pSavedEngine;
	}
	// A copy would restore the engine and the size a second time, so copying is ruled out.
	CScreenSizeScope(const CScreenSizeScope &) = delete;
	CScreenSizeScope &operator=(const CScreenSizeScope &) = delete;

private:
	void SetSize(int nWide, int nTall)
	{
		m_Engine.m_nScreenWidth = nWide;
		m_Engine.m_nScreenHeight = nTall;
		UpdateScreenSize();
	}

	testsupport::CFakeEngineClient &m_Engine;
	IQEngineClient *m_pSavedEngine;
	int m_nSavedWide;
	int m_nSavedTall;
};

class BitmapPanelTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pPanel = std::make_unique<CBitmapPanel>(nullptr, "bitmap");
		m_pPanel->SetParentHandle(Root());
		m_pPanel->SetBounds(20, 30, 64, 48);
	}
	void TearDown() override
	{
		// The panel is a child of the fixture's root and is released before the base class tears
		// that down.
		m_pPanel.reset();
		qguitest::CControlsTest::TearDown();
	}
	// The textured rectangles drawn while the panel painted.
	std::vector<qguitest::SurfaceCall_t> PaintedTextures()
	{
		m_Surface.Forget();
		RunFrame();
		std::vector<qguitest::SurfaceCall_t> drawn;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Texture"))
		{
			// Other panels under the root may paint in the same frame, so calls are matched by
			// panel handle.
			if (call.m_hPanel == m_pPanel->GetPanelHandle())
				drawn.push_back(call);
		}
		return drawn;
	}

	std::unique_ptr<CBitmapPanel> m_pPanel;
};

TEST_F(BitmapPanelTest, SettingsGiveTheColourAndAnImageOfTheMaterialOverThePanel)
{
	struct Case
	{
		const char *m_pszColor;
		Color m_Color;
		const char *m_pszWarning;
	};
	// A missing colour is a normal case and gives white silently. Three numbers instead of four
	// also give white, but with the warning that quotes the text.
	const Case cases[] = {
		{"10 20 30 40", Color(10, 20, 30, 40), ""},
		{nullptr, Color(255, 255, 255, 255), ""},
		{"10 20 30", Color(255, 255, 255, 255), "Couldn't scan four color values from 10 20 30\n"},
	};
	for (const Case &c : cases)
	{
		KeyValues *pSettings = new KeyValues("bitmap");
		pSettings->SetString("material", "hud/scanner");
		if (c.m_pszColor)
			pSettings->SetString("color", c.m_pszColor);
		// The capture must exist before ApplySettings, since the warning is issued during that
		// call.
		testsupport::CSpewCapture spew;
		m_pPanel->ApplySettings(pSettings);
		pSettings->Destroy();
		EXPECT_EQ(spew.TextOf(SPEW_WARNING), c.m_pszWarning) << (c.m_pszColor ? c.m_pszColor : "none");
		// These settings carry no position or size, so the bounds are set again to give the 64 x
		// 48 expected below.
		m_pPanel->SetBounds(20, 30, 64, 48);

		const auto drawn = PaintedTextures();
		ASSERT_EQ(drawn.size(), 1u) << (c.m_pszColor ? c.m_pszColor : "none");
		EXPECT_EQ(std::vector<int>(drawn[0].m_n, drawn[0].m_n + 4), (std::vector<int>{0, 0, 64, 48}));
		EXPECT_EQ(drawn[0].m_Color, c.m_Color) << (c.m_pszColor ? c.m_pszColor : "none");
		EXPECT_EQ(m_Surface.m_TextureFiles.back(), "hud/scanner");
	}
	// PaintedTextures forgets earlier calls, so this looks at the last case's frame only.
	EXPECT_EQ(m_Surface.CallsNamed("FillRect").size(), 0u) << "no background";
}

TEST_F(BitmapPanelTest, WithoutAMaterialNothingIsDrawn)
{
	KeyValues *pSettings = new KeyValues("bitmap");
	m_pPanel->ApplySettings(pSettings);
	pSettings->Destroy();
	EXPECT_TRUE(PaintedTextures().empty());
}

TEST_F(BitmapPanelTest, AGivenImageStaysTheGiversAndLendsItsColour)
{
	// The panel keeps a plain pointer to this image, so the image has to live at least as long as
	// the panel shows it.
	auto pImage = std::make_unique<BitmapImage>(0, "hud/given");
	pImage->SetColor(Color(1, 2, 3, 4));
	m_pPanel->SetImage(pImage.get());
	auto drawn = PaintedTextures();
	ASSERT_EQ(drawn.size(), 1u);
	// Neither settings nor a colour were given to the panel, so this colour comes from the image.
	EXPECT_EQ(drawn[0].m_Color, Color(1, 2, 3, 4));
	EXPECT_EQ(drawn[0].m_n[2], 64) << "over the panel, not the image's own size";

	// New settings keep a given image (and do not delete it).
	KeyValues *pSettings = new KeyValues("bitmap");
	pSettings->SetString("material", "hud/own");
	pSettings->SetString("color", "9 9 9 9");
	m_pPanel->ApplySettings(pSettings);
	pSettings->Destroy();
	// The list holds a name for each file bound to a texture, so a count of 0 shows that the
	// material in the new settings was not loaded.
	EXPECT_EQ(std::count(m_Surface.m_TextureFiles.begin(), m_Surface.m_TextureFiles.end(), "hud/own"), 0)
		<< "no image of its own while it shows a given one";
	drawn = PaintedTextures();
	ASSERT_EQ(drawn.size(), 1u);
	// The new settings' colour replaces the borrowed one, and painting uses it on the given image.
	EXPECT_EQ(drawn[0].m_Color, Color(9, 9, 9, 9));
	m_pPanel.reset();
	// Reading the image after the panel is gone would touch freed memory if the panel had deleted
	// it. The value also shows that the panel writes its colour into the given image.
	EXPECT_EQ(pImage->GetColor(), Color(9, 9, 9, 9)) << "the image outlives the panel";
}

TEST_F(BitmapPanelTest, InitReadsColourPositionHintAndMaterialAndFailsOnABadValue)
{
	// Declared before the scope object so that it is destroyed after it; the scope's destructor
	// still writes to the engine.
	testsupport::CFakeEngineClient engine;
	const CScreenSizeScope screen(engine, 1280, 960);

	KeyValues *pValues = new KeyValues("bitmap");
	pValues->SetString("color", "5 6 7 8");
	pValues->SetString("position", "10 20 32 24");
	pValues->SetString("mousehint", "Press here");
	pValues->SetString("material", "hud/scanner");
	EXPECT_TRUE(m_pPanel->Init(pValues));
	int x, y, w, h;
	m_pPanel->GetBounds(x, y, w, h);
	// Every number of "10 20 32 24" is doubled, which matches 1280 x 960 being twice 640 x 480.
	// The position is therefore in scaled units, not screen pixels.
	EXPECT_EQ(std::vector<int>({x, y, w, h}), (std::vector<int>{20, 40, 64, 48}));
	EXPECT_STREQ(m_pPanel->GetMouseOverText(), "Press here");
	const auto drawn = PaintedTextures();
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].m_Color, Color(5, 6, 7, 8));

	// Two numbers where four are needed make Init fail, unlike a bad colour in ApplySettings,
	// which only warns.
	pValues->SetString("position", "10 20");
	EXPECT_FALSE(m_pPanel->Init(pValues));
	// The position is made valid again so that the next failure can come from the colour alone.
	pValues->SetString("position", "0 0 1 1");
	pValues->SetString("color", "");
	EXPECT_FALSE(m_pPanel->Init(pValues));
	pValues->Destroy();
}
} // namespace bitmappaneltest
