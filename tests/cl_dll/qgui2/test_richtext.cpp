// The rich text view and its click panels driven through the host's input and
// frames: trimming at the maximum, the scroll bar following the bottom, line
// breaking, links found in appended text and clicked, carriage returns and
// line feeds, mouse selection copied to the host's clipboard, the edit menu,
// keys passed on or swallowed, the resource keys and the text getters.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "engine/gui/machine.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/clickpanel.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/richtext.h"
#include "qgui2/controls/scrollbar.h"
#include "support/testsupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <memory>
#include <string>
#include <vector>

namespace richtexttest
{
// The view sits away from the origin, so view coordinates and screen coordinates differ and mixing
// them up makes a test fail. Input needs screen points, while drawn characters and panel bounds
// are relative to the view.
constexpr int VIEW_X = 100;
constexpr int VIEW_Y = 100;
// Lines are one pixel further apart than the font is tall. A click panel is only as tall as the
// font.
constexpr int LINE_TALL = qguitest::CControlsSurface::FONT_TALL + 1;
constexpr int CHAR_WIDE = qguitest::CControlsSurface::CHAR_WIDE;
const Color RED(255, 0, 0, 255);
// The link and normal colours differ from each other and from the default foreground, so a drawn
// character's colour tells which run it belongs to.
const Color LINK_BLUE(0, 0, 255, 255);
const Color NORMAL_GREEN(0, 255, 0, 255);

// One character the view drew: where, in which colour.
struct DrawnChar_t
{
	wchar_t m_Char;
	// Relative to the view: text starts at x 3, and the first line at y 1.
	int x;
	int y;
	Color m_Color;
};

// The fixture hosts one rich text view at a time in a holder that records what reaches it. Tests
// feed input through the host's input service, run frames so that layout and messages take effect,
// and then look at the drawn characters, the click panels, the clipboard or the clicked links in
// m_Clicked.
class CRichTextTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pHolder = new guitest::CRecordingPanel("holder", Root(), 0, 0, m_Surface.m_nWide, m_Surface.m_nTall);
		// Only "TextClicked" is kept, in the order received. Other messages can still be looked up
		// through the holder's own record.
		m_pHolder->m_fnOnMessage = [this](KeyValues &message) {
			if (std::string(message.GetName()) == "TextClicked")
				m_Clicked.push_back(message.GetWideString("text"));
		};
		// The clipboard belongs to the host and outlives a single test, so it is emptied both
		// before and after.
		GuiMachine().SetClipboardText(L"", 0);
	}
	void TearDown() override
	{
		// A failed ASSERT leaves a test at once, possibly with a key or button still down.
		// Releasing them all here keeps that state out of the next test.
		for (KeyCode_t code : {KEY_LEFT_SHIFT, KEY_LEFT_CONTROL, KEY_LEFT_ALT})
			GuiInput().InternalKeyCodeReleased(code);
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		GuiInput().InternalMouseReleased(MOUSE_RIGHT);
		// Capture and focus are dropped while the view still exists, so that input does not go on
		// pointing at a destroyed panel.
		GuiInput().SetMouseCapture(0);
		SetKeyFocus(0);
		m_pView.reset();
		RunFrame();
		GuiMachine().SetClipboardText(L"", 0);
		qguitest::CControlsTest::TearDown();
	}

	// A view at (VIEW_X, VIEW_Y) in the holder, reporting to it, laid out by a frame.
	qgui::RichText &MakeView(int wide, int tall, bool bScrollBar = true)
	{
		// Assigning the new view destroys the previous one. A reference returned by an earlier
		// call must not be used after the next.
		m_pView = std::make_unique<qgui::RichText>(nullptr, "rich");
		m_pView->SetParentHandle(m_pHolder->GetPanelHandle());
		m_pView->SetBounds(VIEW_X, VIEW_Y, wide, tall);
		m_pView->SetVerticalScrollbar(bScrollBar);
		m_pView->AddActionSignalTargetHandle(m_pHolder->GetPanelHandle());
		// The frame applies the scheme and the first layout before the test adds any text.
		RunFrame();
		return *m_pView;
	}
	std::wstring ViewText()
	{
		// Holds at most 4095 characters and the terminator; GetText takes the size in bytes. For
		// longer texts compare GetTextLength instead.
		wchar_t wszText[4096];
		m_pView->GetText(0, wszText, sizeof(wszText));
		return wszText;
	}
	std::wstring ClipboardText()
	{
		wchar_t wszText[2048];
		GuiMachine().GetClipboardText(0, wszText, sizeof(wszText));
		return wszText;
	}
	// The characters the view drew in one fresh frame.
	std::vector<DrawnChar_t> DrawnChars()
	{
		// Old calls are forgotten and a repaint is forced, so the result describes exactly one
		// painting. Spaces are included, but line feeds draw nothing, so indices here can fall
		// behind indices into the text.
		m_Surface.Forget();
		m_pView->Repaint();
		RunFrame();
		std::vector<DrawnChar_t> chars;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			if (call.m_hPanel == m_pView->GetPanelHandle() && !call.m_Text.empty())
				chars.push_back({call.m_Text[0], call.m_n[0], call.m_n[1], call.m_Color});
		}
		return chars;
	}
	// The view's click panels that are shown.
	std::vector<qgui::ClickPanel *> ShownClickPanels()
	{
		std::vector<qgui::ClickPanel *> shown;
		for (int i = 0; i < m_pView->GetChildCount(); ++i)
		{
			qgui::Panel *pChild = m_pView->GetChild(i);
			// The class name check is what makes the cast below valid. Hidden click panels are
			// skipped, since only shown ones can be clicked.
			if (pChild && std::string(pChild->GetClassName()) == "ClickPanel" && pChild->IsVisible())
				shown.push_back(static_cast<qgui::ClickPanel *>(pChild));
		}
		return shown;
	}
	void MoveTo(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		RunFrame();
	}
	void Press(MouseCode_t code = MOUSE_LEFT)
	{
		GuiInput().InternalMousePressed(code);
		RunFrame();
	}
	void Release(MouseCode_t code = MOUSE_LEFT)
	{
		GuiInput().InternalMouseReleased(code);
		RunFrame();
	}
	// Sends the full sequence of one keystroke: press, typed, release, with the modifier held down
	// around it. The modifier itself is never sent as typed, and KEY_NONE means no modifier.
	void PressKeyWith(KeyCode_t modifier, KeyCode_t code)
	{
		if (modifier != KEY_NONE)
			GuiInput().InternalKeyCodePressed(modifier);
		GuiInput().InternalKeyCodePressed(code);
		GuiInput().InternalKeyCodeTyped(code);
		GuiInput().InternalKeyCodeReleased(code);
		if (modifier != KEY_NONE)
			GuiInput().InternalKeyCodeReleased(modifier);
		RunFrame();
	}
	// Screen point inside the left half of character slot column on display line row.
	static int SlotX(int column) { return VIEW_X + 3 + column * CHAR_WIDE + 1; }
	static int LineY(int row) { return VIEW_Y + 1 + row * LINE_TALL + 4; }

	guitest::CRecordingPanel *m_pHolder = nullptr;
	std::unique_ptr<qgui::RichText> m_pView;
	std::vector<std::wstring> m_Clicked;
};

TEST_F(CRichTextTest, AnswersItsOwnClassNames)
{
	qgui::RichText &view = MakeView(200, 100);
	EXPECT_STREQ(view.GetClassName(), "RichText");
	view.InsertClickableTextStart();
	view.InsertString(L"link");
	view.InsertClickableTextEnd();
	// Click panels are looked for only after a frame has laid the text out.
	RunFrame();
	ASSERT_EQ(ShownClickPanels().size(), 1u);
	EXPECT_STREQ(ShownClickPanels()[0]->GetClassName(), "ClickPanel");
	EXPECT_EQ(view.GetMaxChars(), qgui::RichText::DEFAULT_MAX_CHARS);
}

TEST_F(CRichTextTest, PassingTheMaximumDropsTheOldestHalfAndMovesTheRunsBack)
{
	qgui::RichText &view = MakeView(560, 200);
	view.SetMaxChars(100);
	view.InsertString(std::wstring(60, L'a').c_str());
	view.InsertColorChange(RED);
	view.InsertString(std::wstring(41, L'b').c_str());
	// The text reaches 60 + 41 = 101 characters. An insertion trims only when it finds the text
	// already past the maximum, so one long insertion can leave it above the limit until the next.
	EXPECT_EQ(view.GetTextLength(), 101) << "101 characters are more than 100, but nothing is trimmed yet";
	view.InsertChar(L'c');
	// The insertion first drops half the maximum, 50 characters, which leaves 51, and then adds
	// its own: 52.
	EXPECT_EQ(view.GetTextLength(), 52);
	EXPECT_EQ(ViewText(), std::wstring(10, L'a') + std::wstring(41, L'b') + L"c");

	const std::vector<DrawnChar_t> chars = DrawnChars();
	ASSERT_EQ(chars.size(), 52u);
	EXPECT_EQ(chars[9].m_Color, Color(221, 221, 221, 255)) << "the first run keeps the foreground";
	// Colour changes are stored by text position, so they must move back by the number of
	// characters dropped, here from 60 to 10. Otherwise the b's would lose their colour.
	EXPECT_EQ(chars[10].m_Color, RED) << "the colour change at 60 now starts at 10";
	EXPECT_EQ(chars[51].m_Color, RED);
}

TEST_F(CRichTextTest, AViewAtTheBottomFollowsAppendsAndOneScrolledUpStays)
{
	// Five lines are visible.
	qgui::RichText &view = MakeView(300, 5 * LINE_TALL);
	for (int i = 0; i < 10; ++i)
	{
		view.InsertString((L"line " + std::to_wstring(i) + L"\n").c_str());
		RunFrame();
	}
	qgui::ScrollBar *pBar = view.GetScrollBar();
	// Ten lines that each end in a line feed make eleven, the last one empty. With five visible,
	// the bottom position is 11 - 5 = 6.
	EXPECT_EQ(view.GetLineCount(), 11);
	EXPECT_EQ(pBar->GetValue(), view.GetLineCount() - 5);
	EXPECT_TRUE(pBar->IsEnabled());
	std::vector<DrawnChar_t> chars = DrawnChars();
	ASSERT_FALSE(chars.empty());
	// "line " takes five characters, so index 5 is the digit of the top line.
	EXPECT_EQ(chars[5].m_Char, L'6') << "the top line shown is \"line 6\"";

	view.InsertString(L"line 10\n");
	RunFrame();
	EXPECT_EQ(pBar->GetValue(), view.GetLineCount() - 5) << "still at the bottom";

	// A frame runs after scrolling up and before the next append, so the view is already off the
	// bottom when the text arrives.
	pBar->SetValue(2);
	RunFrame();
	view.InsertString(L"line 11\n");
	RunFrame();
	view.InsertString(L"line 12\n");
	RunFrame();
	EXPECT_EQ(pBar->GetValue(), 2) << "a view scrolled up stays where it is";
	chars = DrawnChars();
	ASSERT_FALSE(chars.empty());
	EXPECT_EQ(chars[5].m_Char, L'2');
}

struct BreakCase_t
{
	const wchar_t *m_pwszText;
	// Characters drawn on the first line, and the character that begins the second.
	int m_nFirstLineChars;
	// Together with the count before it, this tells a break inside a word from one that moves the
	// whole word down.
	wchar_t m_SecondLineStart;
};

TEST_F(CRichTextTest, BreaksALongWordAtTheOverflowingCharacterAndCarriesOtherWordsDown)
{
	constexpr int WIDE = 100;
	// The first character k with 3 + 8k + 8 >= the width goes to the next line.
	int nFit = 0;
	// The loop ends at 12: the twelfth character ends at 3 + 88 + 8 = 99, below 100, while a
	// thirteenth would end at 107.
	while (3 + CHAR_WIDE * nFit + CHAR_WIDE < WIDE)
		++nFit;
	// A word that fills the line from its start has nowhere to move to, so it is cut: twelve x's
	// stay and y starts the next line.
	const std::wstring longWord = std::wstring(nFit, L'x') + L"yzzzzz";
	// Three characters and eleven b's make 14, too many for one line. The b's are a word of their
	// own and move down together, leaving "aa " on the first line.
	const std::wstring carried = L"aa " + std::wstring(nFit - 1, L'b');
	const BreakCase_t cases[] = {
		{longWord.c_str(), nFit, L'y'},
		{carried.c_str(), 3, L'b'},
		{L"ab cd\nef", 5, L'e'},
	};
	for (const BreakCase_t &test : cases)
	{
		SCOPED_TRACE(std::string(test.m_pwszText, test.m_pwszText + std::wcslen(test.m_pwszText)));
		// Without the scroll bar the whole width is left for text, which the count of twelve
		// relies on.
		qgui::RichText &view = MakeView(WIDE, 200, false);
		view.InsertString(test.m_pwszText);
		RunFrame();
		const std::vector<DrawnChar_t> chars = DrawnChars();
		int nFirst = 0;
		// Every character of the first line has y 1, so the loop stops at the first one of the
		// second line.
		while (nFirst < static_cast<int>(chars.size()) && chars[nFirst].y == 1)
			++nFirst;
		EXPECT_EQ(nFirst, test.m_nFirstLineChars);
		ASSERT_LT(nFirst, static_cast<int>(chars.size()));
		EXPECT_EQ(chars[nFirst].m_Char, test.m_SecondLineStart);
		EXPECT_EQ(chars[nFirst].x, 3);
		EXPECT_EQ(chars[nFirst].y, 1 + LINE_TALL);
	}
}

struct LinkCase_t
{
	const char *m_pszText;
	// Empty: no link.
	const wchar_t *m_pwszLink;
};

TEST_F(CRichTextTest, FindsLinksInAppendedTextAndAClickPostsTheLinkAndOpensIt)
{
	const LinkCase_t cases[] = {
		{"see www.example", L""},
		{"see www.example.com now", L"www.example.com"},
		{"go http://x.org/a b", L"http://x.org/a"},
		{"mail MAILTO:me@x", L"MAILTO:me@x"},
	};
	for (const LinkCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_pszText);
		m_Clicked.clear();
		qgui::RichText &view = MakeView(400, 100);
		view.InsertStringWithUrls(test.m_pszText, LINK_BLUE, NORMAL_GREEN);
		RunFrame();
		const std::wstring link = test.m_pwszLink;
		std::wstring drawnLink;
		for (const DrawnChar_t &drawn : DrawnChars())
		{
			// Text before and after the link must both be in the normal colour, so the colour has
			// to be set back once the link ends.
			EXPECT_TRUE(drawn.m_Color == LINK_BLUE || drawn.m_Color == NORMAL_GREEN);
			if (drawn.m_Color == LINK_BLUE)
				drawnLink += drawn.m_Char;
		}
		EXPECT_EQ(drawnLink, link);
		const std::vector<qgui::ClickPanel *> shown = ShownClickPanels();
		ASSERT_EQ(shown.size(), link.empty() ? 0u : 1u);
		if (link.empty())
			continue;

		int x = 0, y = 0, wide = 0, tall = 0;
		shown[0]->GetBounds(x, y, wide, tall);
		// The panel covers exactly the link's characters, so clicks on the words next to it do not
		// open anything.
		EXPECT_EQ(wide, CHAR_WIDE * static_cast<int>(link.size()));
		EXPECT_EQ(tall, qguitest::CControlsSurface::FONT_TALL);
		// The capture has to exist before the click, because opening the link prints the line that
		// is checked below.
		testsupport::CSpewCapture spew;
		// The panel's bounds are relative to the view, so the view's position is added to get a
		// screen point in the panel's middle.
		MoveTo(VIEW_X + x + wide / 2, VIEW_Y + y + tall / 2);
		Press();
		Release();
		RunFrame();
		ASSERT_EQ(m_Clicked.size(), 1u);
		EXPECT_EQ(m_Clicked[0], link);
		const std::string narrow(link.begin(), link.end());
		EXPECT_NE(spew.Text().find("qgui open: open " + narrow + "\n"), std::string::npos) << spew.Text();
	}
}

TEST_F(CRichTextTest, DropsCarriageReturnsAndEndsALineAtEachLineFeed)
{
	qgui::RichText &view = MakeView(400, 100);
	view.InsertString(L"ab\r\ncd");
	// Single characters go in by another method than strings, so dropping the carriage return is
	// checked for both.
	view.InsertChar(L'\r');
	RunFrame();
	EXPECT_EQ(ViewText(), L"ab\ncd");
	EXPECT_EQ(view.GetLineCount(), 2);
	const std::vector<DrawnChar_t> chars = DrawnChars();
	ASSERT_EQ(chars.size(), 4u) << "the line feed draws nothing";
	EXPECT_EQ(chars[2].m_Char, L'c');
	EXPECT_EQ(chars[2].x, 3);
	EXPECT_EQ(chars[2].y, 1 + LINE_TALL);
}

TEST_F(CRichTextTest, AMouseSelectionCopiesWithCarriageReturnsBeforeLineFeeds)
{
	qgui::RichText &view = MakeView(400, 100);
	view.InsertString(L"ab\ncd ef");
	RunFrame();
	SetKeyFocus(view.GetPanelHandle());
	MoveTo(SlotX(0), LineY(0));
	Press();
	// The drag runs from before the first a to before the space on the second line, covering "ab",
	// the line feed and "cd".
	MoveTo(SlotX(2), LineY(1));
	Release();
	PressKeyWith(KEY_LEFT_CONTROL, KEY_C);
	// The view stores only the line feed; the carriage return is added on copying.
	EXPECT_EQ(ClipboardText(), L"ab\r\ncd");

	const std::vector<DrawnChar_t> chars = DrawnChars();
	// The line feed is not drawn, so seven characters remain. Index 4 is the space just after the
	// selection and keeps the normal colour.
	ASSERT_EQ(chars.size(), 7u);
	EXPECT_EQ(chars[0].m_Color, Color(0, 0, 0, 255)) << "selected characters take the selected text colour";
	EXPECT_EQ(chars[4].m_Color, Color(221, 221, 221, 255));

	// A press without a move selects nothing, and copying keeps the clipboard.
	MoveTo(SlotX(1), LineY(0));
	Press();
	Release();
	PressKeyWith(KEY_LEFT_CONTROL, KEY_C);
	// The press dropped the old selection. An empty copy must not replace what the clipboard
	// already holds.
	EXPECT_EQ(ClipboardText(), L"ab\r\ncd");
}

TEST_F(CRichTextTest, ADoublePressSelectsTheWordUnderTheMouse)
{
	qgui::RichText &view = MakeView(400, 100);
	view.InsertString(L"one two three");
	SetKeyFocus(view.GetPanelHandle());
	RunFrame();
	// Column 5 is the w of "two", in the middle of the word, so the selection has to grow in both
	// directions.
	MoveTo(SlotX(5), LineY(0));
	GuiInput().InternalMouseDoublePressed(MOUSE_LEFT);
	RunFrame();
	Release();
	// Control with Insert copies just as Control with C does.
	PressKeyWith(KEY_LEFT_CONTROL, KEY_INSERT);
	EXPECT_EQ(ClipboardText(), L"two");
}

TEST_F(CRichTextTest, TheRightButtonOpensAnEditMenuWhoseCopyNeedsASelection)
{
	for (bool bSelected : {false, true})
	{
		SCOPED_TRACE(bSelected);
		qgui::RichText &view = MakeView(400, 100);
		view.InsertString(L"some text");
		RunFrame();
		if (bSelected)
			view.SelectAll();
		MoveTo(SlotX(1), LineY(0));
		Press(MOUSE_RIGHT);
		Release(MOUSE_RIGHT);
		// The menu is found as a child of the view by its name. The cast gives null if it is
		// absent or of another type, and the ASSERT then stops the test before it is used.
		auto *pMenu = dynamic_cast<qgui::Menu *>(view.FindChildByName("EditMenu"));
		ASSERT_NE(pMenu, nullptr);
		EXPECT_TRUE(pMenu->IsVisible());
		ASSERT_EQ(pMenu->GetItemCount(), 1);
		qgui::MenuItem *pItem = pMenu->GetMenuItem(pMenu->GetMenuID(0));
		ASSERT_NE(pItem, nullptr);
		// The item is listed in both cases; without a selection it is only disabled.
		EXPECT_EQ(pItem->IsEnabled(), bSelected);
		wchar_t wszItem[32];
		pMenu->GetItemText(pMenu->GetMenuID(0), wszItem, sizeof(wszItem));
		// The ampersand marks the menu's shortcut letter and is still part of the text returned.
		EXPECT_EQ(std::wstring(wszItem), L"C&opy");
	}
}

struct KeyCase_t
{
	KeyCode_t m_eModifier;
	KeyCode_t m_eCode;
	bool m_bPassedOn;
};

TEST_F(CRichTextTest, PassesOnlyNavigationAndAltKeysToTheParent)
{
	// Enter, Escape, anything typed with Alt, and Control with A reach the parent. Plain letters
	// and the up arrow stay with the view, as does Control with C, which it uses for copying.
	const KeyCase_t cases[] = {
		{KEY_NONE, KEY_A, false},	   {KEY_NONE, KEY_ENTER, true},	   {KEY_NONE, KEY_ESCAPE, true},
		{KEY_NONE, KEY_UP, false},	   {KEY_LEFT_ALT, KEY_A, true},	   {KEY_LEFT_CONTROL, KEY_A, true},
		{KEY_LEFT_CONTROL, KEY_C, false},
	};
	qgui::RichText &view = MakeView(400, 100);
	view.InsertString(L"text");
	RunFrame();
	for (const KeyCase_t &test : cases)
	{
		// Packs the key and its modifier into one number, only to identify the case in a failure.
		SCOPED_TRACE(static_cast<int>(test.m_eCode) * 1000 + static_cast<int>(test.m_eModifier));
		SetKeyFocus(view.GetPanelHandle());
		RunFrame();
		// Clearing the record keeps a key passed on in an earlier case from counting for this one.
		m_pHolder->m_Received.clear();
		PressKeyWith(test.m_eModifier, test.m_eCode);
		const std::string expected = "keycodetyped code=" + std::to_string(static_cast<int>(test.m_eCode));
		const std::vector<std::string> typed = m_pHolder->MessagesNamed("KeyCodeTyped");
		// The recorder writes names in lower case and the key code as a number, so the whole text
		// can be compared.
		const bool bPassed = !typed.empty() && typed.back() == expected;
		EXPECT_EQ(bPassed, test.m_bPassedOn);
	}
}

TEST_F(CRichTextTest, ReadsAndWritesItsResourceKeys)
{
	WriteGameFile("resource/richtext_sample.txt", "from the file\nsecond line");
	qgui::RichText &view = MakeView(400, 100);

	KeyValues *pText = new KeyValues("rich");
	pText->SetString("maxchars", "100");
	pText->SetString("text", "hello");
	view.ApplySettings(pText);
	pText->Destroy();
	EXPECT_EQ(view.GetMaxChars(), 100);
	EXPECT_EQ(ViewText(), L"hello");
	KeyValues *pOut = new KeyValues("out");
	view.GetSettings(pOut);
	EXPECT_EQ(pOut->GetInt("maxchars", 0), 100);
	EXPECT_STREQ(pOut->GetString("text", ""), "hello");
	pOut->Destroy();
	EXPECT_NE(std::string(view.GetDescription()).find(", string text"), std::string::npos);

	KeyValues *pFile = new KeyValues("rich");
	pFile->SetString("textfile", "resource/richtext_sample.txt");
	view.ApplySettings(pFile);
	pFile->Destroy();
	// Settings do not add up: applying a set without "maxchars" removes the limit of 100 set
	// before.
	EXPECT_EQ(view.GetMaxChars(), -1) << "a missing \"maxchars\" means no limit";
	EXPECT_EQ(ViewText(), L"from the file\nsecond line");

	// A file just outside the game directory exists but is not the game's: it is refused like a missing one.
	const std::string outsideName = m_Files.GameDir().filename().string() + "_outside.txt";
	const std::filesystem::path outsidePath = m_Files.GameDir().parent_path() / outsideName;
	// The stream is a temporary and closes at the end of this statement, so the text is on disk
	// before the view looks for the file.
	std::ofstream(outsidePath, std::ios::binary) << "outside text";
	const std::string outside = "../" + outsideName;
	for (const std::string &missing : {std::string("resource/none.txt"), outside})
	{
		SCOPED_TRACE(missing);
		testsupport::CSpewCapture spew;
		KeyValues *pMissing = new KeyValues("rich");
		pMissing->SetString("textfile", missing.c_str());
		view.ApplySettings(pMissing);
		pMissing->Destroy();
		EXPECT_NE(spew.Text().find("RichText: textfile parameter '" + missing + "' not found.\n"), std::string::npos)
			<< spew.Text();
		// A file that cannot be used leaves the present text alone instead of clearing it.
		EXPECT_EQ(ViewText(), L"from the file\nsecond line");
	}
	std::error_code removeError;
	// The overload with an error code does not throw, so a failed removal does not fail the test.
	std::filesystem::remove(outsidePath, removeError);

	// A long text is set whole, not only its first thousand characters.
	const std::string longText(3000, 'q');
	KeyValues *pLong = new KeyValues("rich");
	pLong->SetString("text", longText.c_str());
	view.ApplySettings(pLong);
	pLong->Destroy();
	EXPECT_EQ(view.GetTextLength(), 3000);
}

struct GetTextCase_t
{
	int m_nOffset;
	// Counted in characters, including the one for the terminator: 3 leaves room for "he".
	int m_nBufferChars;
	const wchar_t *m_pwszExpected;
};

TEST_F(CRichTextTest, GetTextFillsSmallBuffersTerminatedAndRequestInfoAnswers511Characters)
{
	qgui::RichText &view = MakeView(400, 100);
	view.SetText("hello");
	// The text has five characters. A buffer of 1 holds just the terminator, and an offset of 9
	// lies past the end and gives an empty string.
	const GetTextCase_t cases[] = {
		{0, 1, L""}, {0, 3, L"he"}, {0, 100, L"hello"}, {3, 100, L"lo"}, {9, 100, L""},
	};
	for (const GetTextCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_nBufferChars * 100 + test.m_nOffset);
		// One character more than GetText is told about, filled with a marker; if the last one
		// changes, the call wrote too far.
		std::vector<wchar_t> buffer(static_cast<std::size_t>(test.m_nBufferChars) + 1, L'#');
		view.GetText(test.m_nOffset, buffer.data(), test.m_nBufferChars * static_cast<int>(sizeof(wchar_t)));
		EXPECT_EQ(std::wstring(buffer.data()), test.m_pwszExpected);
		EXPECT_EQ(buffer.back(), L'#') << "nothing is written past the buffer";
	}
	wchar_t untouched[2] = {L'#', L'#'};
	// With a size of 0 there is no room even for the terminator, so nothing may be written.
	view.GetText(0, untouched, 0);
	EXPECT_EQ(untouched[0], L'#');

	view.SetText(std::wstring(600, L'z').c_str());
	KeyValues *pInfo = new KeyValues("GetText");
	EXPECT_TRUE(view.RequestInfo(pInfo));
	// The answer is cut to 511 of the 600 characters, which with the terminator makes 512.
	EXPECT_EQ(std::wstring(pInfo->GetWideString("text")), std::wstring(511, L'z'));
	pInfo->Destroy();
}

TEST_F(CRichTextTest, SetTextStartsOverWithOneRunInTheForeground)
{
	qgui::RichText &view = MakeView(400, 100);
	// The red run is left over on purpose: if SetText kept old runs, "plain" would be drawn in
	// red.
	view.InsertColorChange(RED);
	view.InsertString(L"red");
	view.SetText(L"plain");
	RunFrame();
	const std::vector<DrawnChar_t> chars = DrawnChars();
	ASSERT_EQ(chars.size(), 5u);
	for (const DrawnChar_t &drawn : chars)
		EXPECT_EQ(drawn.m_Color, Color(221, 221, 221, 255));
}

TEST_F(CRichTextTest, ALinkWrappedOverTwoLinesGetsAClickPanelOnEachThatReportsTheWholeLink)
{
	// Twelve characters fit on a line of 100 pixels.
	qgui::RichText &view = MakeView(100, 200, false);
	view.InsertStringWithUrls("ab http://abcdefghijklmnop", LINK_BLUE, NORMAL_GREEN);
	RunFrame();
	const std::vector<DrawnChar_t> chars = DrawnChars();
	// Three characters before the link and its 23 make 26. The link moves down as one word and
	// then splits into 12 and 11.
	ASSERT_EQ(chars.size(), 26u);
	EXPECT_EQ(chars[3].m_Char, L'h');
	EXPECT_EQ(chars[3].x, 3) << "the link is carried down whole";
	EXPECT_EQ(chars[3].y, 1 + LINE_TALL);

	const std::vector<qgui::ClickPanel *> shown = ShownClickPanels();
	ASSERT_EQ(shown.size(), 2u);
	struct PieceBounds_t
	{
		int x, y, wide, tall;
	};
	std::vector<PieceBounds_t> bounds;
	for (qgui::ClickPanel *pPanel : shown)
	{
		PieceBounds_t piece{};
		pPanel->GetBounds(piece.x, piece.y, piece.wide, piece.tall);
		bounds.push_back(piece);
	}
	// The order of the child panels is not part of what is tested, so the pieces are sorted from
	// top to bottom before they are compared with lines.
	std::sort(bounds.begin(), bounds.end(), [](const PieceBounds_t &a, const PieceBounds_t &b) { return a.y < b.y; });
	EXPECT_EQ(bounds[0].y, 1 + LINE_TALL);
	EXPECT_EQ(bounds[0].wide, 12 * CHAR_WIDE);
	EXPECT_EQ(bounds[1].y, 1 + 2 * LINE_TALL);
	EXPECT_EQ(bounds[1].wide, 11 * CHAR_WIDE);
	for (const PieceBounds_t &piece : bounds)
	{
		m_Clicked.clear();
		MoveTo(VIEW_X + piece.x + piece.wide / 2, VIEW_Y + piece.y + piece.tall / 2);
		Press();
		Release();
		RunFrame();
		ASSERT_EQ(m_Clicked.size(), 1u);
		// Either piece must report the whole link and not just the part it covers.
		EXPECT_EQ(m_Clicked[0], L"http://abcdefghijklmnop");
	}
}

TEST_F(CRichTextTest, LinesLaidOutAsTheyArriveMatchTheSameTextLaidOutAtOnce)
{
	// Lines 0 and 3 hold links; a clickable run opened in line 4 stays open through line 5.
	auto appendLine = [](qgui::RichText &view, int i) {
		view.InsertColorChange(RED);
		view.InsertString(("p" + std::to_string(i) + ": ").c_str());
		// The clickable run is opened here and closed only after the next line, so it crosses a
		// line feed and a frame. Layout that resumes at new text has to know that the run is still
		// open.
		if (i == 4)
			view.InsertClickableTextStart();
		view.InsertStringWithUrls(i % 3 == 0 ? "see www.example.com for the longest words around"
											 : "short words wrap over the edge",
								  LINK_BLUE, NORMAL_GREEN);
		view.InsertString(L"\n");
		if (i == 5)
			view.InsertClickableTextEnd();
	};
	struct Drawn_t
	{
		std::vector<DrawnChar_t> m_Chars;
		std::vector<int> m_Pieces;
	};
	auto drawn = [this]() {
		Drawn_t result;
		result.m_Chars = DrawnChars();
		for (qgui::ClickPanel *pPanel : ShownClickPanels())
		{
			int x = 0, y = 0, wide = 0, tall = 0;
			pPanel->GetBounds(x, y, wide, tall);
			// Each panel adds five numbers: its bounds and the text index it reports. Comparing
			// the flat lists therefore also compares which text each panel opens.
			result.m_Pieces.insert(result.m_Pieces.end(), {x, y, wide, tall, pPanel->GetTextIndex()});
		}
		return result;
	};

	qgui::RichText &growing = MakeView(150, 460);
	for (int i = 0; i < 6; ++i)
	{
		appendLine(growing, i);
		// A frame after each line makes the view lay out only what has arrived so far, in six
		// steps.
		RunFrame();
	}
	const Drawn_t grown = drawn();
	// The count is taken now because the next MakeView destroys this view.
	const int nGrownLines = growing.GetLineCount();

	qgui::RichText &whole = MakeView(150, 460);
	for (int i = 0; i < 6; ++i)
		appendLine(whole, i);
	// Throws away the line breaks, so that the frame below works them all out from the start of
	// the text.
	whole.InvalidateLineBreakStream();
	RunFrame();
	const Drawn_t atOnce = drawn();

	EXPECT_EQ(whole.GetLineCount(), nGrownLines);
	EXPECT_GT(nGrownLines, 12) << "the lines wrap";
	// The sizes must match before the loop may index both lists.
	ASSERT_EQ(grown.m_Chars.size(), atOnce.m_Chars.size());
	for (std::size_t i = 0; i < grown.m_Chars.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(grown.m_Chars[i].m_Char, atOnce.m_Chars[i].m_Char);
		EXPECT_EQ(grown.m_Chars[i].x, atOnce.m_Chars[i].x);
		EXPECT_EQ(grown.m_Chars[i].y, atOnce.m_Chars[i].y);
		EXPECT_EQ(grown.m_Chars[i].m_Color, atOnce.m_Chars[i].m_Color);
	}
	EXPECT_EQ(grown.m_Pieces, atOnce.m_Pieces);
	EXPECT_GT(grown.m_Pieces.size(), 5u * 5u) << "two links and the open run's pieces on its lines";
}

TEST_F(CRichTextTest, AnIndentMovesEveryLineOfItsRunAndIsClampedTo255)
{
	qgui::RichText &view = MakeView(600, 200, false);
	view.InsertIndentChange(20);
	view.InsertString(L"ab\ncd");
	// The change comes before the line feed, so the e on the next line already belongs to the new
	// run. The requested 300 is limited to 255, which puts e at 258.
	view.InsertIndentChange(300);
	view.InsertString(L"\ne");
	RunFrame();
	const std::vector<DrawnChar_t> chars = DrawnChars();
	ASSERT_EQ(chars.size(), 5u);
	EXPECT_EQ(chars[0].x, 3 + 20);
	EXPECT_EQ(chars[2].x, 3 + 20);
	EXPECT_EQ(chars[2].y, 1 + LINE_TALL);
	EXPECT_EQ(chars[4].x, 3 + 255);
}
TEST_F(CRichTextTest, ACarriedDownWordIsMeasuredAgainFromItsStartSoNoLineRunsPastTheWidth)
{
	// Twelve characters fit on a line of 100 pixels: "aa " and then the b's, twelve to a line.
	constexpr int WIDE = 100;
	qgui::RichText &view = MakeView(WIDE, 200, false);
	view.InsertString((L"aa " + std::wstring(30, L'b')).c_str());
	RunFrame();
	const std::vector<DrawnChar_t> chars = DrawnChars();
	ASSERT_EQ(chars.size(), 33u);
	const int lineOfChar[] = {0, 0, 0, 1, 1, 2, 2, 3};
	// These are the first and last characters around each break. The b's start at index 3 and go
	// twelve to a line: 3 to 14, 15 to 26, and the last six from 27.
	const int indexOfCase[] = {0, 2, 2, 3, 14, 15, 26, 27};
	for (std::size_t n = 0; n < std::size(indexOfCase); ++n)
	{
		SCOPED_TRACE(indexOfCase[n]);
		EXPECT_EQ(chars[indexOfCase[n]].y, 1 + lineOfChar[n] * LINE_TALL);
	}
	EXPECT_EQ(chars[15].x, 3) << "the second break comes twelve b's after the first";
	// The twelfth character of a line ends at 3 + 96 = 99. Counting on from the old line after a
	// word is carried down would put later breaks in the wrong place.
	for (const DrawnChar_t &drawn : chars)
		EXPECT_LE(drawn.x + CHAR_WIDE, WIDE);
}

TEST_F(CRichTextTest, UrlPiecesCutAtTheirLengthLimitKeepMultiByteCharactersWhole)
{
	qgui::RichText &view = MakeView(400, 100);
	std::string text;
	// Each of these characters takes two bytes, 600 in all. A piece limited by bytes can end in
	// the middle of one, and converting the halves separately would spoil it.
	for (int i = 0; i < 300; ++i)
		text += "\xc3\xa9";
	view.InsertStringWithUrls(text.c_str(), LINK_BLUE, NORMAL_GREEN);
	EXPECT_EQ(ViewText(), std::wstring(300, L'\u00e9'));
}

TEST_F(CRichTextTest, AMaximumLoweredFarBelowTheTextTrimsItInOnePass)
{
	qgui::RichText &view = MakeView(400, 100);
	view.InsertString(std::wstring(1000, L'a').c_str());
	view.SetMaxChars(10);
	view.InsertChar(L'c');
	// Dropping only 5 of the 1000 would leave far too many. The text is first taken as 11
	// characters, one past the maximum; dropping 5 leaves six a's, and then c is added.
	EXPECT_EQ(ViewText(), L"aaaaaac") << "the text is left as a text one past the maximum would be";
	view.InsertString(L"defg");
	// The text had 7 characters when this insertion came, so it is not trimmed, although it ends
	// at 11.
	EXPECT_EQ(ViewText(), L"aaaaaacdefg");
	view.InsertChar(L'h');
	// Now 11 is past 10: five a's go, leaving "acdefg", and h is added.
	EXPECT_EQ(ViewText(), L"acdefgh") << "an ordinary trim still drops half the maximum";
}

struct ClickIndexCase_t
{
	int m_nIndex;
	// Empty: nothing is reported.
	const wchar_t *m_pwszClicked;
};

TEST_F(CRichTextTest, AClickPanelMessageIsAnsweredOnlyAtTheStartOfAClickableText)
{
	qgui::RichText &view = MakeView(400, 100);
	view.InsertStringWithUrls("go http://x.org/a b", LINK_BLUE, NORMAL_GREEN);
	RunFrame();
	// The link covers positions 3 to 16. Index 3 is its start, 0 lies before it, 5 is inside it
	// and 17 is the space after it; only the start is answered.
	const ClickIndexCase_t cases[] = {
		{3, L"http://x.org/a"},
		{0, L""},
		{5, L""},
		{17, L""},
	};
	for (const ClickIndexCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_nIndex);
		m_Clicked.clear();
		testsupport::CSpewCapture spew;
		view.OnClickPanel(test.m_nIndex);
		// The report to the holder is looked at only after a frame has delivered it.
		RunFrame();
		const std::wstring expected = test.m_pwszClicked;
		ASSERT_EQ(m_Clicked.size(), expected.empty() ? 0u : 1u);
		if (!expected.empty())
		{
			EXPECT_EQ(m_Clicked[0], expected);
		}
	}
}

TEST_F(CRichTextTest, ALinkEndingAtALineFeedShowsNoEmptyClickPanelOnTheNextLine)
{
	qgui::RichText &view = MakeView(400, 100);
	view.InsertStringWithUrls("see www.vantira.example/faq\nnext", LINK_BLUE, NORMAL_GREEN);
	RunFrame();
	DrawnChars();
	const std::vector<qgui::ClickPanel *> shown = ShownClickPanels();
	// The link stops at the line feed, so the second line holds none of it. A panel there would
	// have no width and must not be shown.
	ASSERT_EQ(shown.size(), 1u);
	int x = 0, y = 0, wide = 0, tall = 0;
	shown[0]->GetBounds(x, y, wide, tall);
	EXPECT_EQ(y, 1);
	// The link has 23 characters; the line feed after it adds nothing to the width.
	EXPECT_EQ(wide, CHAR_WIDE * 23);
}
} // namespace richtexttest
