// The frame's make-up: which title-bar buttons it has and where they go, its
// client area, its title (on the surface as well), its resource keys and its
// keyboard shortcuts.
#include "qgui2/controls/frame.h"

#include "framefixture.h"

#include "interfaces/iqguilocalize.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/framebutton.h"
#include "qgui2/controls/framesystembutton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace frametest
{
using qguitest::CRecordingFrame;

// Holds keys down for as long as it lives.
class CHeldKeys
{
public:
	// The list is taken by value and kept, so the destructor releases exactly the keys that were
	// pressed here. The presses go in during construction, in list order, so the guard has to
	// exist before the key under test is sent.
	explicit CHeldKeys(std::vector<KeyCode_t> codes) : m_Codes(std::move(codes))
	{
		for (KeyCode_t code : m_Codes)
			GuiInput().InternalKeyCodePressed(code);
	}
	// The releases only enter the input system here. A test that wants them handled has to call
	// Settle after the guard's scope has ended, and without them the modifiers would still be down
	// for the next case.
	~CHeldKeys()
	{
		for (KeyCode_t code : m_Codes)
			GuiInput().InternalKeyCodeReleased(code);
	}
	// A copy would release the same keys a second time, so copying is ruled out.
	CHeldKeys(const CHeldKeys &) = delete;
	CHeldKeys &operator=(const CHeldKeys &) = delete;

private:
	std::vector<KeyCode_t> m_Codes;
};

class CFrameLayoutTest : public qguitest::CFrameTest
{
protected:
	// Collects the text of each recorded "Title" call that belongs to this frame, in recorded
	// order. An empty result means that the surface was told nothing since the last Forget, which
	// differs from one entry holding an empty title.
	std::vector<std::wstring> SurfaceTitles(const qgui::Frame &frame)
	{
		std::vector<std::wstring> titles;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Title"))
		{
			// The call's first number is the panel handle. Filtering by it matters because a test
			// may have two frames alive against the same recording surface.
			if (static_cast<HPanel>(call.m_n[0]) == const_cast<qgui::Frame &>(frame).GetPanelHandle())
				titles.push_back(call.m_Text);
		}
		return titles;
	}
};

TEST_F(CFrameLayoutTest, MinimiseNeedsTheSurfacesSupportAndNoParentAndMaximiseStartsHidden)
{
	struct ButtonCase_t
	{
		const char *m_pszWhat;
		bool m_bFeature;
		bool m_bParented;
		bool m_bMinimize;
	};
	// All four combinations of the two conditions are tried, and the button is expected in just
	// one of them: support present and no parent.
	const ButtonCase_t cases[] = {
		{"no support, no parent", false, false, false},
		{"support, no parent", true, false, true},
		{"support, a parent", true, true, false},
		{"no support, a parent", false, true, false},
	};
	// The owner outlives the frames parented to it, since each frame is destroyed at the end of
	// its pass through the loop.
	qgui::Panel owner(nullptr, "owner");
	owner.SetParentHandle(Root());
	for (const ButtonCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// This has to be set before the frame is made, because the checks below read the state
		// straight after construction, with no Settle in between.
		m_Surface.m_bMinimizeMaximize = c.m_bFeature;
		qgui::Panel *pUse = c.m_bParented ? &owner : nullptr;
		auto pFrame = std::make_unique<CRecordingFrame>(pUse, "frame");
		// Title buttons are looked up by their glyph: "0" is minimise, "1" maximise, "o" the tray
		// button and "r" close.
		EXPECT_EQ(TitleButton(*pFrame, "0")->IsVisible(), c.m_bMinimize);
		EXPECT_FALSE(TitleButton(*pFrame, "1")->IsVisible());
		EXPECT_FALSE(TitleButton(*pFrame, "o")->IsVisible());
		EXPECT_TRUE(TitleButton(*pFrame, "r")->IsVisible());
		EXPECT_FALSE(pFrame->IsVisible()) << "made hidden";
		EXPECT_TRUE(pFrame->IsPopup());
		int minWide = 0, minTall = 0;
		pFrame->GetMinimumSize(minWide, minTall);
		EXPECT_EQ(minWide, 128);
		EXPECT_EQ(minTall, 66);
	}
}

TEST_F(CFrameLayoutTest, VisibleButtonsStandRightToLeftFromTheRightEdge)
{
	// Close, tray, maximise, minimise: each visible one takes the next place
	// 20 pixels further left, the first at 300 - 5 - 20.
	struct PlacementCase_t
	{
		bool m_bVisible[4];
		int m_nX[4];
	};
	// Columns run close, tray, maximise, minimise. In the third row close and maximise are hidden,
	// so the tray button moves up to 275 and minimise follows at 255. The zeros under hidden
	// buttons are fillers that the loop skips.
	const PlacementCase_t cases[] = {
		{{true, false, false, false}, {275, 0, 0, 0}},
		{{true, true, true, true}, {275, 255, 235, 215}},
		{{false, true, false, true}, {0, 275, 0, 255}},
		{{false, false, true, true}, {0, 0, 275, 255}},
		{{false, false, false, true}, {0, 0, 0, 275}},
	};
	// The order must match the columns of the table, because one index picks the flag, the
	// expected x and the glyph.
	const char *const glyphs[4] = {"r", "o", "1", "0"};
	// One frame serves all rows, so each row sets all four flags and nothing carries over from the
	// row before.
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	for (const PlacementCase_t &c : cases)
	{
		pFrame->SetCloseButtonVisible(c.m_bVisible[0]);
		pFrame->SetMinimizeToSysTrayButtonVisible(c.m_bVisible[1]);
		pFrame->SetMaximizeButtonVisible(c.m_bVisible[2]);
		pFrame->SetMinimizeButtonVisible(c.m_bVisible[3]);
		// Asks for a new layout explicitly, and Settle lets it run before the bounds are read.
		// Reading earlier could still show the places of the previous row.
		pFrame->InvalidateLayout();
		Settle();
		for (int i = 0; i < 4; ++i)
		{
			if (!c.m_bVisible[i])
				continue;
			SCOPED_TRACE(glyphs[i]);
			int x = 0, y = 0, wide = 0, tall = 0;
			TitleButton(*pFrame, glyphs[i])->GetBounds(x, y, wide, tall);
			EXPECT_EQ(x, c.m_nX[i]);
			EXPECT_EQ(y, 8);
			EXPECT_EQ(wide, 18);
			EXPECT_EQ(tall, 18);
		}
	}
	int x = 0, y = 0, wide = 0, tall = 0;
	// The system button sits at the left edge and is read after the last row, in which only
	// minimise was shown, so its place does not depend on the buttons at the right.
	SystemButton(*pFrame)->GetBounds(x, y, wide, tall);
	EXPECT_EQ(std::vector<int>({x, y, wide, tall}), std::vector<int>({7, 8, 18, 18}));
}

TEST_F(CFrameLayoutTest, TheClientAreaLiesInsideTheInsetsAndBelowTheTitleBar)
{
	struct AreaCase_t
	{
		bool m_bTitleBar;
		// Left, top, width and height, in the order GetClientArea fills them. The width is 300 - 5
		// - 5 = 290, and with the title bar the height is 200 - 5 - 29 = 166.
		int m_nArea[4];
	};
	// The title font is 16 tall: with the title bar, y = 16 + 5 + 8 and the
	// height loses 5 + y; without it, y is the inset and the height stays.
	const AreaCase_t cases[] = {
		{true, {5, 29, 290, 166}},
		{false, {5, 5, 290, 200}},
	};
	for (const AreaCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_bTitleBar ? "title bar" : "no title bar");
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
		pFrame->SetTitleBarVisible(c.m_bTitleBar);
		// No expected value is negative, so an output that was never written shows up as -1.
		int area[4] = {-1, -1, -1, -1};
		pFrame->GetClientArea(area[0], area[1], area[2], area[3]);
		EXPECT_EQ(std::vector<int>(area, area + 4), std::vector<int>(c.m_nArea, c.m_nArea + 4));
	}
}

TEST_F(CFrameLayoutTest, HidingTheTitleBarHidesItsButtonsButNotTheTray)
{
	// With surface support and no parent the minimise button starts visible, so finding it hidden
	// later is due to the title bar going away.
	m_Surface.m_bMinimizeMaximize = true;
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	// The tray button starts hidden and has to be shown first, otherwise its staying visible could
	// not be observed.
	pFrame->SetMinimizeToSysTrayButtonVisible(true);
	pFrame->SetTitleBarVisible(false);
	EXPECT_FALSE(TitleButton(*pFrame, "r")->IsVisible());
	EXPECT_FALSE(TitleButton(*pFrame, "0")->IsVisible());
	EXPECT_FALSE(SystemButton(*pFrame)->IsVisible());
	EXPECT_TRUE(TitleButton(*pFrame, "o")->IsVisible());

	// Painting leaves the title bar out.
	m_Surface.Forget();
	// Forget has just emptied the log, so the fills examined below come from this repaint and not
	// from frames painted while the title bar was still shown.
	pFrame->Repaint();
	Settle();
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		// Child panels may fill in the same colour, so just the frame's own fills count.
		if (call.m_hPanel == pFrame->GetPanelHandle())
		{
			EXPECT_NE(call.m_Color, Color(0, 0, 200, 255)) << "no title bar fill";
		}
	}
}

TEST_F(CFrameLayoutTest, TheTitleGoesToTheSurfaceAsTextOrAsTheTokensString)
{
	// The string is added under its bare name, while the title refers to it with a leading "#".
	qgui::localize()->AddString("FrameTest_Known", L"Known title", nullptr);
	struct TitleCase_t
	{
		const char *m_pszTitle;
		const wchar_t *m_pwszSurface;
	};
	const TitleCase_t cases[] = {
		{"Plain", L"Plain"},
		{"#FrameTest_Known", L"Known title"},
		// An unknown token leaves the window's title empty.
		{"#FrameTest_Unknown", L""},
	};
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	for (const TitleCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszTitle);
		// Emptied for each case, so the log holds the one call this case is expected to make.
		m_Surface.Forget();
		pFrame->SetTitle(c.m_pszTitle, true);
		EXPECT_EQ(SurfaceTitles(*pFrame), std::vector<std::wstring>({c.m_pwszSurface}));
		// The size staying at 1 shows that this second call added no entry of its own.
		pFrame->SetTitle(c.m_pszTitle, false);
		EXPECT_EQ(SurfaceTitles(*pFrame).size(), 1u) << "without the surface flag the window keeps its title";
	}

	// "SetTitle" with "text" sets the surface title as well, and the title is painted.
	m_Surface.Forget();
	KeyValues *pMessage = new KeyValues("SetTitle", "text", "Sent");
	// The message is handled before SendMessage returns: it is destroyed on the next line, and the
	// title is checked without a Settle.
	GuiPanels().SendMessage(pFrame->GetPanelHandle(), pMessage, 0);
	pMessage->Destroy();
	EXPECT_EQ(SurfaceTitles(*pFrame), std::vector<std::wstring>({L"Sent"}));
	Settle();
	// Clearing after Settle and then running one frame limits the drawn text to a single painting,
	// so the title is not found twice.
	m_Surface.Forget();
	RunFrame();
	EXPECT_EQ(m_Surface.TextDrawnBy(pFrame->GetPanelHandle()), L"Sent");
}

TEST_F(CFrameLayoutTest, ATokensStringGivesTheSurfaceAtMost128Characters)
{
	// 200 characters go in and 128 are expected out, so an overlong string is cut rather than
	// dropped.
	qgui::localize()->AddString("FrameTest_Long", std::wstring(200, L'x').c_str(), nullptr);
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	m_Surface.Forget();
	pFrame->SetTitle("#FrameTest_Long", true);
	EXPECT_EQ(SurfaceTitles(*pFrame), std::vector<std::wstring>({std::wstring(128, L'x')}));
}

TEST_F(CFrameLayoutTest, ATokenTitleIsBuiltAgainFromTheDialogVariables)
{
	qgui::localize()->AddString("FrameTest_Greeting", L"Hello %name%", nullptr);
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	pFrame->SetTitle("#FrameTest_Greeting", true);
	// Forgets the title set above, so the single entry expected below can only be the one rebuilt
	// with the variable filled in.
	m_Surface.Forget();
	pFrame->SetDialogVariable("name", "Ada");
	Settle();
	EXPECT_EQ(SurfaceTitles(*pFrame), std::vector<std::wstring>({L"Hello Ada"}));

	// A title that never came from a known token is not a format.
	std::unique_ptr<CRecordingFrame> pPlain = MakeFrame();
	// The text contains the same kind of placeholder, but it was given directly. Setting the
	// variable must cause no title call at all, not even one repeating the old text.
	pPlain->SetTitle("Plain %name%", true);
	m_Surface.Forget();
	pPlain->SetDialogVariable("name", "Bob");
	Settle();
	EXPECT_TRUE(SurfaceTitles(*pPlain).empty());
}

TEST_F(CFrameLayoutTest, ResourceKeysSetTheTitleAndTitleBarAndLeaveVisibilityAlone)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200, false);
	KeyValues *pIn = new KeyValues("frame");
	// This key is here to be ignored: the frame starts hidden and must still be hidden after
	// ApplySettings.
	pIn->SetInt("visible", 1);
	pIn->SetInt("settitlebarvisible", 0);
	pIn->SetString("title", "From file");
	m_Surface.Forget();
	pFrame->ApplySettings(pIn);
	// Destroyed before the checks, so the title and settings read back below must come from what
	// the frame itself keeps.
	pIn->Destroy();
	EXPECT_FALSE(pFrame->IsVisible()) << "the file does not show the frame";
	EXPECT_EQ(SurfaceTitles(*pFrame), std::vector<std::wstring>({L"From file"}));
	int x = 0, y = 0, wide = 0, tall = 0;
	// The client area reveals the title bar's state: its top is 5 without the bar, where it would
	// be 29 with it.
	pFrame->GetClientArea(x, y, wide, tall);
	EXPECT_EQ(y, 5) << "no title bar";

	KeyValues *pOut = new KeyValues("frame");
	pFrame->GetSettings(pOut);
	// The default of -1 tells a key that was not written from one written as 0.
	EXPECT_EQ(pOut->GetInt("settitlebarvisible", -1), 0);
	EXPECT_STREQ(pOut->GetString("title", ""), "From file");
	pOut->Destroy();

	// A fresh frame writes its token title unlocalized and its title bar shown.
	std::unique_ptr<CRecordingFrame> pFresh = MakeFrame(0, 0, 200, 100, false);
	KeyValues *pFreshOut = new KeyValues("frame");
	pFresh->GetSettings(pFreshOut);
	EXPECT_EQ(pFreshOut->GetInt("settitlebarvisible", -1), 1);
	EXPECT_STREQ(pFreshOut->GetString("title", ""), "#Frame_Untitled");
	pFreshOut->Destroy();
	// The qualified name calls the base class version and bypasses the frame's override, which is
	// expected to return the same text with its own key appended.
	const std::string panelKeys = pFresh->qgui::Panel::GetDescription();
	EXPECT_EQ(std::string(pFresh->GetDescription()), panelKeys + ", string title");
}

TEST_F(CFrameLayoutTest, KeyboardShortcutsOfTheFrame)
{
	struct ShortcutCase_t
	{
		const char *m_pszWhat;
		std::vector<KeyCode_t> m_Held;
		// True sends a key press, followed later by a release. False sends a typed key code and
		// nothing else.
		bool m_bPress;
		KeyCode_t m_Code;
		bool m_bCancel;
		bool m_bVisibleAfter;
		bool m_bBuildMode;
	};
	const ShortcutCase_t cases[] = {
		{"escape posts Cancel", {}, true, KEY_ESCAPE, true, true, false},
		{"alt+F4 closes", {KEY_LEFT_ALT}, false, KEY_F4, false, false, false},
		{"F4 alone does nothing", {}, false, KEY_F4, false, true, false},
		{"ctrl+shift+alt+B turns build mode on", {KEY_LEFT_CONTROL, KEY_LEFT_SHIFT, KEY_LEFT_ALT}, false, KEY_B,
		 false, true, true},
		{"ctrl+shift+B is not enough", {KEY_LEFT_CONTROL, KEY_LEFT_SHIFT}, false, KEY_B, false, true, false},
	};
	for (const ShortcutCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// A fresh frame per case, because a case may close its frame or switch it to build mode.
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
		SetKeyFocus(pFrame->GetPanelHandle());
		{
			// The guard lives in an inner block so that the Settle inside it handles the key while
			// the modifiers are still down. The one after the block handles their release.
			CHeldKeys held(c.m_Held);
			if (c.m_bPress)
				GuiInput().InternalKeyCodePressed(c.m_Code);
			else
				GuiInput().InternalKeyCodeTyped(c.m_Code);
			Settle();
			if (c.m_bPress)
				GuiInput().InternalKeyCodeReleased(c.m_Code);
		}
		Settle();
		// The recording frame logs the commands it receives, so Cancel is recognised there. The
		// frame is expected to stay visible after it.
		const bool bCancelled =
			std::find(pFrame->m_Commands.begin(), pFrame->m_Commands.end(), "Cancel") != pFrame->m_Commands.end();
		EXPECT_EQ(bCancelled, c.m_bCancel);
		EXPECT_EQ(pFrame->IsVisible(), c.m_bVisibleAfter);
		EXPECT_EQ(pFrame->GetBuildGroup()->IsEnabled(), c.m_bBuildMode);
		// Build mode is switched off and the focus dropped before the frame is destroyed, so the
		// next case starts without either.
		pFrame->GetBuildGroup()->SetEnabled(false);
		Settle();
		SetKeyFocus(0);
	}
}

TEST_F(CFrameLayoutTest, EnterPressesTheDefaultButtonAndAHotkeyItsControl)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	// The "&" makes O the hotkey, and the frame is the action target, so each press of the button
	// lands in the frame's command log as "DidOk".
	qgui::Button *pOk = new qgui::Button(pFrame.get(), "ok", "&OK", pFrame.get(), "DidOk");
	pOk->SetBounds(20, 40, 60, 20);
	pOk->SetAsDefaultButton(1);
	Settle();
	SetKeyFocus(pFrame->GetPanelHandle());
	// Names the current default button directly, so Enter does not depend on which control had the
	// focus before.
	pFrame->GetFocusNavGroup().SetCurrentDefaultButton(pOk->GetPanelHandle());
	GuiInput().InternalKeyCodeTyped(KEY_ENTER);
	Settle();
	EXPECT_EQ(std::count(pFrame->m_Commands.begin(), pFrame->m_Commands.end(), "DidOk"), 1);

	// This sends a character rather than a key code. Lower case "o" has to match the capital in
	// "&OK".
	GuiInput().InternalKeyTyped(L'o');
	Settle();
	// The log is not cleared in between, so the total of 2 is one press from Enter and one from
	// the hotkey.
	EXPECT_EQ(std::count(pFrame->m_Commands.begin(), pFrame->m_Commands.end(), "DidOk"), 2) << "the hotkey";
}
} // namespace frametest

namespace frametest
{
// Two buttons in tab order 2 and 1.
const char *const FRAME_TAB_RES = R"("resource/frametab.res"
{
	"Second"
	{
		"ControlName"	"Button"
		"fieldName"	"Second"
		"xpos"		"20"
		"ypos"		"40"
		"wide"		"60"
		"tall"		"20"
		"tabPosition"	"2"
	}
	"First"
	{
		"ControlName"	"Button"
		"fieldName"	"First"
		"xpos"		"20"
		"ypos"		"70"
		"wide"		"60"
		"tall"		"20"
		"tabPosition"	"1"
	}
}
)";

TEST_F(CFrameLayoutTest, LoadingSettingsAndFocusFocusesTheFirstControlInTabOrder)
{
	// The file lists "Second" before "First", so file order and tab order disagree and only
	// following tabPosition leads to "First".
	WriteGameFile("resource/frametab.res", FRAME_TAB_RES);
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	pFrame->LoadControlSettingsAndFocus("resource/frametab.res");
	Settle();
	qgui::Panel *pFirst = pFrame->FindChildByName("First");
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(pFrame->GetFocusNavGroup().GetCurrentFocus(), pFirst);
	// Checked separately from the navigation group, which could remember a current control without
	// the input focus being in the frame.
	EXPECT_TRUE(HasFocusInside(*pFrame));
}

TEST_F(CFrameLayoutTest, APressOnTheFrameTakesTheFocus)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	// The focus is dropped and its absence asserted, so that finding it in the frame later must be
	// the work of the press.
	SetKeyFocus(0);
	Settle();
	ASSERT_FALSE(HasFocusInside(*pFrame));
	// With the frame at (100, 100) this is the point (150, 100) inside it, below the title bar and
	// clear of its buttons.
	GuiInput().InternalCursorMoved(250, 200);
	Settle();
	GuiInput().InternalMousePressed(MOUSE_LEFT);
	Settle();
	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	Settle();
	EXPECT_TRUE(HasFocusInside(*pFrame));
}

TEST_F(CFrameLayoutTest, ControlShiftAltRReadsTheSchemeAgain)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	SetKeyFocus(pFrame->GetPanelHandle());
	Settle();
	ASSERT_EQ(pFrame->GetBgColor(), Color(40, 40, 40, 255));
	std::string text = qguitest::ControlsSchemeText();
	const std::string before = "\"Frame.BgColor\"\t\t\t\"DarkGrey\"";
	// Without a match, find would return npos and the replace below would throw, so the test stops
	// here first.
	ASSERT_NE(text.find(before), std::string::npos);
	text.replace(text.find(before), before.size(), "\"Frame.BgColor\"\t\t\t\"Yellow\"");
	WriteGameFile("resource/ClientScheme.res", text);
	{
		// All three modifiers must still be down when the typed R is handled, hence the Settle
		// inside the block.
		CHeldKeys held({KEY_LEFT_CONTROL, KEY_LEFT_SHIFT, KEY_LEFT_ALT});
		GuiInput().InternalKeyCodeTyped(KEY_R);
		Settle();
	}
	Settle();
	EXPECT_EQ(pFrame->GetBgColor(), Color(255, 255, 0, 255));
}
} // namespace frametest

namespace frametest
{
TEST_F(CFrameLayoutTest, TheTitleBarControlsStayOutOfTheFramesResourceFile)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	// An ordinary child to contrast with the frame's built-in controls: it must be written to the
	// resource data while they are left out.
	qgui::Label *pLabel = new qgui::Label(pFrame.get(), "Hello", "hello");
	pLabel->SetBounds(20, 40, 60, 20);
	KeyValues *pOut = new KeyValues("resource");
	pFrame->GetBuildGroup()->GetSettings(pOut);
	std::vector<std::string> sections;
	// Each subkey is one control's section. Collecting the names in order lets the comparison
	// catch extra, missing and misplaced sections alike.
	for (KeyValues *pSection = pOut->GetFirstSubKey(); pSection; pSection = pSection->GetNextKey())
		sections.push_back(pSection->GetName());
	pOut->Destroy();
	EXPECT_EQ(sections, std::vector<std::string>({"frame", "Hello"})) << "no grips, buttons or system menu";
}
} // namespace frametest
