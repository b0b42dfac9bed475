// The in-world screen panel's controls by name: "MaterialImage" is a bitmap
// panel named "BitmapPanel", "MaterialButton" a bitmap button named
// "BitmapButton" without text, and other names are the editable panel's; a
// screen's resource file lays them out with their images.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientworld/qguiscreenpanel.h"
#include "cl_dll/hud/widgets/bitmapbutton.h"
#include "cl_dll/hud/widgets/bitmappanel.h"
#include "qgui2/controls/label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace materialcontrolstest
{
// Creates controls through the screen panel, first directly by class name and then from a resource
// file written by the test. The second way goes on to paint a frame, so the file's values are
// followed from text to recorded texture calls. The screen hangs under the fixture's root and is
// released before the base tear-down.
class MaterialControlsTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pScreen = std::make_unique<CQGuiScreenPanel>(nullptr, "screen");
		m_pScreen->SetParentHandle(Root());
		m_pScreen->SetBounds(0, 0, 240, 160);
	}
	void TearDown() override
	{
		m_pScreen.reset();
		qguitest::CControlsTest::TearDown();
	}

	std::unique_ptr<CQGuiScreenPanel> m_pScreen;
};

TEST_F(MaterialControlsTest, TheMaterialControlsAreMadeByName)
{
	// No later step hands the new control to anyone, so the test holds it in a smart pointer and
	// deletes it.
	std::unique_ptr<qgui::Panel> pImage(m_pScreen->CreateControlByName("MaterialImage"));
	ASSERT_NE(dynamic_cast<CBitmapPanel *>(pImage.get()), nullptr);
	EXPECT_STREQ(pImage->GetName(), "BitmapPanel");

	std::unique_ptr<qgui::Panel> pButton(m_pScreen->CreateControlByName("MaterialButton"));
	auto *pBitmapButton = dynamic_cast<CBitmapButton *>(pButton.get());
	ASSERT_NE(pBitmapButton, nullptr);
	EXPECT_STREQ(pButton->GetName(), "BitmapButton");
	// The buffer starts with other text, so an empty result proves that GetText wrote to it. The
	// size is passed in bytes, not characters.
	wchar_t text[32] = L"unset";
	pBitmapButton->GetText(text, sizeof(text));
	EXPECT_STREQ(text, L"");

	std::unique_ptr<qgui::Panel> pLabel(m_pScreen->CreateControlByName("Label"));
	EXPECT_NE(dynamic_cast<qgui::Label *>(pLabel.get()), nullptr) << "the editable panel's controls stay";
	EXPECT_EQ(m_pScreen->CreateControlByName("MaterialPicture"), nullptr);
}

TEST_F(MaterialControlsTest, AScreensResourceFileLaysOutMaterialControlsWithTheirImages)
{
	// Each fieldName replaces the default name the control is created with, which is what lets
	// FindChildByName find it below. The button gets a single image section, so its other states
	// stay without an image.
	WriteGameFile("resource/materialscreen.res", R"("resource/materialscreen.res"
{
	"picture"
	{
		"ControlName"	"MaterialImage"
		"fieldName"	"picture"
		"xpos"	"4"
		"ypos"	"5"
		"wide"	"16"
		"tall"	"8"
		"material"	"hud/picture"
		"color"	"1 2 3 4"
	}
	"press"
	{
		"ControlName"	"MaterialButton"
		"fieldName"	"press"
		"xpos"	"30"
		"ypos"	"5"
		"wide"	"20"
		"tall"	"10"
		"enabledImage"	{ "material" "hud/press" "color" "5 6 7 8" }
	}
})");
	m_pScreen->LoadControlSettings("resource/materialscreen.res");
	auto *pPicture = dynamic_cast<CBitmapPanel *>(m_pScreen->FindChildByName("picture"));
	auto *pPress = dynamic_cast<CBitmapButton *>(m_pScreen->FindChildByName("press"));
	ASSERT_NE(pPicture, nullptr);
	ASSERT_NE(pPress, nullptr);
	EXPECT_TRUE(pPress->HasImage(CBitmapButton::BUTTON_ENABLED));
	EXPECT_FALSE(pPress->HasImage(CBitmapButton::BUTTON_PRESSED));

	m_Surface.Forget();
	RunFrame();
	std::vector<std::pair<HPanel, Color>> drawn;
	// Calls are not filtered by panel here, so a textured rectangle from any other panel would
	// fail the comparison.
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Texture"))
		drawn.emplace_back(call.m_hPanel, call.m_Color);
	// The order counts too: the picture comes before the button, as in the file.
	const std::vector<std::pair<HPanel, Color>> expected = {{pPicture->GetPanelHandle(), Color(1, 2, 3, 4)},
															{pPress->GetPanelHandle(), Color(5, 6, 7, 8)}};
	EXPECT_EQ(drawn, expected);
}
} // namespace materialcontrolstest
