// Radio buttons of one parent: one selected per group, the group's tab
// position kept by the selected one only, arrow keys moving by sub-tab
// position and wrapping, the resource keys and the round mark's glyphs.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/radiobutton.h"

#include <memory>
#include <string>
#include <vector>

namespace radiobuttontest
{
// The fixture puts four radio buttons in one group panel and points their action signals at one
// recording panel. Tests reach a button by its index in m_Radios, which is child order, or by its
// sub-tab position through BySubTab; the two numberings differ.
class CRadioButtonTest : public qguitest::CControlsTest
{
protected:
	static constexpr int GROUP = 3;
	static constexpr int OTHER_GROUP = 7;

	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		// The scheme needs this font, because Glyphs tells the mark's characters from the label's
		// by the font handle.
		LoadSchemeWith("\t\t\"Marlett\" { \"1\" { \"name\" \"Marlett\" \"tall\" \"14\" } }\n");

		m_pTarget = new guitest::CRecordingPanel("target", Root(), 0, 0, 0, 0);
		m_pGroup = std::make_unique<qgui::Panel>(nullptr, "group");
		m_pGroup->SetParentHandle(Root());
		m_pGroup->SetBounds(0, 0, 400, 300);
		// Child order differs from sub-tab order: 1, 2, 0; then one of another group.
		const int subTabs[] = {1, 2, 0};
		// Indices 0, 1 and 2 get sub-tabs 1, 2 and 0 at heights 0, 40 and 80. Index 3, of the
		// other group, sits at 120. The click positions in the tests depend on these heights.
		for (int i = 0; i < 3; ++i)
			m_Radios.push_back(MakeRadio(GROUP, subTabs[i], 40 * i));
		m_Radios.push_back(MakeRadio(OTHER_GROUP, 0, 120));
		RunFrame();
	}
	void TearDown() override
	{
		// Focus is taken away while the focused button still exists. The buttons then go before
		// the group panel that is their parent.
		SetKeyFocus(0);
		m_Radios.clear();
		m_pGroup.reset();
		qguitest::CControlsTest::TearDown();
	}
	// A radio button of the group panel, its group and sub-tab position from its resource keys.
	std::unique_ptr<qgui::RadioButton> MakeRadio(int group, int subTab, int y)
	{
		auto pRadio = std::make_unique<qgui::RadioButton>(m_pGroup.get(), "radio", "Radio");
		KeyValues *pSettings = new KeyValues("radio");
		// The radio group is simply the tab position read from the settings. It is remembered
		// separately, since the live tab position drops to 0 when another button of the group is
		// selected.
		pSettings->SetInt("tabPosition", group);
		pSettings->SetInt("SubTabPosition", subTab);
		pRadio->ApplySettings(pSettings);
		pSettings->Destroy();
		// Bounds are set after the settings, so that reading the settings cannot change them.
		pRadio->SetBounds(10, y, 120, 20);
		pRadio->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		return pRadio;
	}
	qgui::RadioButton &BySubTab(int subTab)
	{
		for (std::unique_ptr<qgui::RadioButton> &pRadio : m_Radios)
		{
			// The group has to match as well, because the button of the other group also has
			// sub-tab 0.
			if (pRadio->GetRadioGroup() == GROUP && pRadio->GetSubTabPosition() == subTab)
				return *pRadio;
		}
		// ADD_FAILURE does not stop the test, so a valid button must still be returned.
		ADD_FAILURE() << "no sub-tab " << subTab;
		return *m_Radios[0];
	}
	void ClickAt(int x, int y)
	{
		// The cursor moves first so that the button below it receives the press. A frame after
		// each step lets one event be handled before the next arrives.
		GuiInput().InternalCursorMoved(x, y);
		RunFrame();
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		RunFrame();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		RunFrame();
	}
	// The glyphs the radio drew in the symbol font, in order.
	std::vector<qguitest::SurfaceCall_t> Glyphs(qgui::RadioButton &radio)
	{
		m_Surface.Forget();
		radio.Repaint();
		RunFrame();
		const HFont marlett = m_Schemes.GetIScheme(radio.GetScheme())->GetFont("Marlett");
		std::vector<qguitest::SurfaceCall_t> glyphs;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			// The third number of a recorded "Char" call is its font, which leaves out the label's
			// letters.
			if (call.m_hPanel == radio.GetPanelHandle() && call.m_n[2] == static_cast<int>(marlett))
				glyphs.push_back(call);
		}
		return glyphs;
	}

	guitest::CRecordingPanel *m_pTarget = nullptr;
	std::unique_ptr<qgui::Panel> m_pGroup;
	std::vector<std::unique_ptr<qgui::RadioButton>> m_Radios;
};

TEST_F(CRadioButtonTest, SelectingTheSecondOfThreeClearsTheOthersAndOnlyItKeepsTheGroupsTab)
{
	EXPECT_STREQ(m_Radios[0]->GetClassName(), "RadioButton");
	m_Radios[0]->SetSelected(true);
	// Selecting the button of the other group as well shows that the later selection clears
	// siblings by group and not by parent.
	m_Radios[3]->SetSelected(true);
	RunFrame();
	m_Radios[1]->SetSelected(true);
	RunFrame();

	EXPECT_FALSE(m_Radios[0]->IsSelected());
	EXPECT_TRUE(m_Radios[1]->IsSelected());
	EXPECT_FALSE(m_Radios[2]->IsSelected());
	EXPECT_TRUE(m_Radios[3]->IsSelected()) << "another group is left alone";
	// A deselected button leaves the tab order with position 0, while GetRadioGroup still answers
	// 3 below.
	EXPECT_EQ(m_Radios[0]->GetTabPosition(), 0);
	EXPECT_EQ(m_Radios[1]->GetTabPosition(), GROUP);
	EXPECT_EQ(m_Radios[2]->GetTabPosition(), 0);
	EXPECT_EQ(m_Radios[3]->GetTabPosition(), OTHER_GROUP);
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(m_Radios[i]->GetRadioGroup(), GROUP) << i;
	const std::vector<std::string> checked = m_pTarget->MessagesNamed("RadioButtonChecked");
	// One message comes for each of the three selections, and none for the button that was
	// cleared.
	ASSERT_EQ(checked.size(), 3u);
	EXPECT_EQ(checked.back(), "radiobuttonchecked panel=? tabposition=3");
}

TEST_F(CRadioButtonTest, ClickingSelectsAndClickingASelectedOneLeavesItSelected)
{
	// The buttons span 10 to 130 across, so (20, 50) hits index 1 at heights 40 to 60, and (20,
	// 10) hits index 0 at 0 to 20.
	ClickAt(20, 50);
	EXPECT_TRUE(m_Radios[1]->IsSelected());
	ClickAt(20, 50);
	EXPECT_TRUE(m_Radios[1]->IsSelected());
	ClickAt(20, 10);
	EXPECT_TRUE(m_Radios[0]->IsSelected());
	EXPECT_FALSE(m_Radios[1]->IsSelected());
}

TEST_F(CRadioButtonTest, ADisabledRadioButtonCannotBeSelected)
{
	m_Radios[2]->SetEnabled(false);
	m_Radios[2]->SetSelected(true);
	RunFrame();
	EXPECT_FALSE(m_Radios[2]->IsSelected());
	// The position would be 0 if the refused selection had been handled as a deselection.
	EXPECT_EQ(m_Radios[2]->GetTabPosition(), GROUP) << "nothing changed";
	EXPECT_TRUE(m_pTarget->MessagesNamed("RadioButtonChecked").empty());
}

struct ArrowCase_t
{
	int m_nFromSubTab;
	KeyCode_t m_Key;
	int m_nToSubTab;
};

TEST_F(CRadioButtonTest, ArrowKeysMoveBySubTabPositionAndWrap)
{
	// Down and right go to the next sub-tab, up and left to the previous one. Down from 2 wraps to
	// 0, and up from 0 wraps to 2.
	const ArrowCase_t cases[] = {
		{2, KEY_DOWN, 0},
		{0, KEY_UP, 2},
		{0, KEY_RIGHT, 1},
		{1, KEY_DOWN, 2},
		{2, KEY_LEFT, 1},
	};
	for (const ArrowCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "from " << c.m_nFromSubTab << " key " << static_cast<int>(c.m_Key));
		qgui::RadioButton &from = BySubTab(c.m_nFromSubTab);
		// Selecting the starting button clears what the previous case left selected, so the cases
		// do not depend on their order.
		from.SetSelected(true);
		RunFrame();
		SetKeyFocus(from.GetPanelHandle());
		GuiInput().InternalKeyCodeTyped(c.m_Key);
		RunFrame();
		// Checking all three proves that the old button was cleared, not just that the new one was
		// selected.
		for (int subTab = 0; subTab < 3; ++subTab)
			EXPECT_EQ(BySubTab(subTab).IsSelected(), subTab == c.m_nToSubTab) << "sub-tab " << subTab;
		SetKeyFocus(0);
	}
}

TEST_F(CRadioButtonTest, SettingsOfAnUnselectedRadioKeepItsGroupAsTabPosition)
{
	m_Radios[0]->SetSelected(true);
	RunFrame();
	for (int i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		KeyValues *pSettings = new KeyValues("radio");
		m_Radios[i]->GetSettings(pSettings);
		// Indices 1 and 2 are unselected and have a live tab position of 0. Writing that value out
		// would lose their group when the settings are read back.
		EXPECT_EQ(pSettings->GetInt("TabPosition", -1), GROUP);
		EXPECT_EQ(pSettings->GetInt("SubTabPosition", -1), m_Radios[i]->GetSubTabPosition());
		pSettings->Destroy();
	}
	const std::string description = m_Radios[0]->GetDescription();
	EXPECT_TRUE(description.ends_with("string command, int default, int SubTabPosition")) << description;
}

struct RadioPaintCase_t
{
	bool m_bEnabled;
	bool m_bSelected;
	const wchar_t *m_pwszGlyphs;
};

TEST_F(CRadioButtonTest, TheRoundMarkAndDotAreDrawnAsGlyphs)
{
	// The glyphs n, j and k are drawn in every case, and h is added only for a selected button.
	const RadioPaintCase_t cases[] = {
		{true, false, L"njk"},
		{true, true, L"njkh"},
		{false, false, L"njk"},
	};
	qgui::RadioButton &radio = *m_Radios[3];
	for (const RadioPaintCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "enabled " << c.m_bEnabled << " selected " << c.m_bSelected);
		// A disabled button refuses selection, so it is enabled, then selected or cleared, and
		// only then put into the state under test.
		radio.SetEnabled(true);
		radio.SetSelected(c.m_bSelected);
		radio.SetEnabled(c.m_bEnabled);
		RunFrame();
		const std::vector<qguitest::SurfaceCall_t> glyphs = Glyphs(radio);
		std::wstring drawn;
		for (const qguitest::SurfaceCall_t &call : glyphs)
			drawn += call.m_Text;
		// This has to stop the test on a mismatch, because the lines below index into the glyphs.
		ASSERT_EQ(drawn, c.m_pwszGlyphs);
		// Only the first glyph depends on the enabled state: a disabled button draws it in its own
		// background colour.
		EXPECT_EQ(glyphs[0].m_Color, c.m_bEnabled ? Color(150, 150, 150, 0) : radio.GetBgColor());
		EXPECT_EQ(glyphs[1].m_Color, Color(20, 20, 20, 0));
		EXPECT_EQ(glyphs[2].m_Color, Color(90, 90, 90, 0));
		if (c.m_bSelected)
		{
			EXPECT_EQ(glyphs[3].m_Color, Color(20, 20, 20, 0));
		}
	}
}
} // namespace radiobuttontest
