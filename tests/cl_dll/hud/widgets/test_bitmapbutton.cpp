// CBitmapButton: the image of the button's state (enabled, under the mouse,
// pressed, disabled) from its settings' sections, drawn over the button; a
// state without an image draws no image.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/hud/widgets/bitmapbutton.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace bitmapbuttontest
{
// Checks a bitmap button's painting through a recording surface. ApplyImages builds a settings
// tree and hands it to the button, a test then sets the button's flags, and DrawnMaterials runs
// one frame and turns the recorded texture calls back into material names. The button hangs under
// the fixture's root panel, so it is made after the base set-up and dropped before the base
// tear-down.
class BitmapButtonTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pButton = std::make_unique<CBitmapButton>(nullptr, "button", "");
		m_pButton->SetParentHandle(Root());
	}
	void TearDown() override
	{
		m_pButton.reset();
		qguitest::CControlsTest::TearDown();
	}
	// Settings with an image section per given state name (material "hud/NAME").
	void ApplyImages(std::initializer_list<const char *> sections)
	{
		KeyValues *pSettings = new KeyValues("button");
		pSettings->SetString("xpos", "5");
		pSettings->SetString("ypos", "6");
		pSettings->SetString("wide", "30");
		pSettings->SetString("tall", "20");
		for (const char *pszSection : sections)
		{
			// True creates the section when absent, so a state left out of the list has no section
			// at all.
			KeyValues *pImage = pSettings->FindKey(pszSection, true);
			pImage->SetString("material", (std::string("hud/") + pszSection).c_str());
			pImage->SetString("color", "1 2 3 4");
		}
		m_pButton->ApplySettings(pSettings);
		// The tree stays the caller's after ApplySettings and is released here.
		pSettings->Destroy();
	}
	// The materials of the textured rectangles the button drew in one frame.
	std::vector<std::string> DrawnMaterials()
	{
		// Dropping the calls recorded so far leaves those of this one frame.
		m_Surface.Forget();
		RunFrame();
		std::vector<std::string> materials;
		for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_hPanel != m_pButton->GetPanelHandle() || call.m_strOp != "Texture")
				continue;
			// The call's text is the texture id in decimal. Ids count from 1, so id 1 is entry 0
			// of the file list.
			const int nTexture = std::stoi(std::string(call.m_Text.begin(), call.m_Text.end()));
			materials.push_back(m_Surface.m_TextureFiles[static_cast<size_t>(nTexture - 1)]);
			// The corners are relative to the button: 0, 0 to 30, 20, although it sits at 5, 6.
			EXPECT_EQ(std::vector<int>(call.m_n, call.m_n + 4), (std::vector<int>{0, 0, 30, 20}));
			EXPECT_EQ(call.m_Color, Color(1, 2, 3, 4));
		}
		return materials;
	}

	std::unique_ptr<CBitmapButton> m_pButton;
};

TEST_F(BitmapButtonTest, EachStateDrawsItsOwnImage)
{
	ApplyImages({"enabledImage", "mouseOverImage", "pressedImage", "disabledImage"});
	struct Case
	{
		bool m_bEnabled, m_bArmed, m_bForcedDown;
		const char *m_pszMaterial;
	};
	// The third case is armed as well as pressed, so the pressed image must win over the
	// mouse-over one.
	const Case cases[] = {
		{true, false, false, "hud/enabledImage"},
		{true, true, false, "hud/mouseOverImage"},
		{true, true, true, "hud/pressedImage"},
		{false, false, false, "hud/disabledImage"},
	};
	for (const Case &c : cases)
	{
		m_pButton->SetEnabled(c.m_bEnabled);
		m_pButton->SetArmed(c.m_bArmed);
		m_pButton->ForceDepressed(c.m_bForcedDown);
		EXPECT_EQ(DrawnMaterials(), std::vector<std::string>{c.m_pszMaterial}) << c.m_pszMaterial;
	}
}

TEST_F(BitmapButtonTest, AStateWithoutAnImageSectionDrawsNothing)
{
	ApplyImages({"enabledImage", "mouseOverImage", "disabledImage"});
	EXPECT_FALSE(m_pButton->HasImage(CBitmapButton::BUTTON_PRESSED));
	m_pButton->SetArmed(true);
	m_pButton->ForceDepressed(true);
	EXPECT_TRUE(DrawnMaterials().empty());
	// Still armed, the button falls back to the mouse-over image once released.
	m_pButton->ForceDepressed(false);
	EXPECT_EQ(DrawnMaterials(), std::vector<std::string>{"hud/mouseOverImage"});
}

TEST_F(BitmapButtonTest, SetImageGivesAStateAMaterialInAColour)
{
	ApplyImages({});
	m_pButton->SetBounds(5, 6, 30, 20);
	EXPECT_TRUE(DrawnMaterials().empty());
	m_pButton->SetImage(CBitmapButton::BUTTON_ENABLED, "hud/set", Color(1, 2, 3, 4));
	EXPECT_EQ(DrawnMaterials(), std::vector<std::string>{"hud/set"});
}
} // namespace bitmapbuttontest
