// The text entry's keys and the clipboard: selection with shift and the
// arrows, select all, copy (line feeds as CR LF), cut, paste over the
// selection and within the limit, hidden text, word and line movement, Enter
// with its "TextNewLine", which keys go on to the parent, a paste that goes
// on into the next entry and the focus that comes in with Tab.
#include "textentryfixture.h"


namespace textentrytest
{
// Sends key presses to a focused entry and checks the text, the cursor, the selection, the
// clipboard and what its neighbours receive. SetText leaves the cursor at 0, so tests place it
// with Home, End and the arrows before they select or edit. A selection is a pair of start and
// end, the end not included, and (-1, -1) stands for none. The root panel is the entry's parent
// and logs the keys passed on to it, while the target logs the announcements. Those logs are
// cleared before a pass that counts anew.
class CTextEntryKeysTest : public CTextEntryTest
{
protected:
	// Counts the logged key messages that match this code exactly, so other keys in the log do not
	// disturb the result. It covers everything since m_Received was last cleared.
	size_t ParentKeys(KeyCode_t code) const
	{
		const std::string expected = "keycodetyped code=" + std::to_string(static_cast<int>(code));
		size_t n = 0;
		for (const std::string &message : m_pRoot->MessagesNamed("KeyCodeTyped"))
			n += message == expected ? 1 : 0;
		return n;
	}
};

TEST_F(CTextEntryKeysTest, ShiftWithTheArrowsSelectsAndControlCCopies)
{
	MakeEntry().SetText("hello");
	Focus();
	PressKey(KEY_HOME);
	PressKey(KEY_RIGHT);
	// From position 1 three steps reach 4, which selects characters 1 to 3, the "ell" copied
	// below.
	for (int i = 0; i < 3; ++i)
		PressKeyWith(KEY_LEFT_SHIFT, KEY_RIGHT);
	EXPECT_EQ(Selection(), std::make_pair(1, 4));
	PressKeyWith(KEY_LEFT_CONTROL, KEY_C);
	EXPECT_EQ(ClipboardText(), L"ell");
	PressKeyWith(KEY_LEFT_SHIFT, KEY_LEFT);
	EXPECT_EQ(Selection(), std::make_pair(1, 3)) << "shift+Left shrinks it from the moving end";
	PressKey(KEY_RIGHT);
	EXPECT_EQ(Selection(), std::make_pair(-1, -1)) << "a move without shift drops it";
}

TEST_F(CTextEntryKeysTest, ATwoLineCopyJoinsTheLinesWithCarriageReturnAndLineFeed)
{
	MakeEntry(200, 60, true).SetText("first\nsecond");
	Focus();
	PressKeyWith(KEY_LEFT_CONTROL, KEY_A);
	// Five characters, the line feed and six more make 12. The carriage return exists in the
	// copied text only, not in the entry.
	EXPECT_EQ(Selection(), std::make_pair(0, 12));
	EXPECT_EQ(Entry().GetCursorPos(), 12);
	PressKeyWith(KEY_LEFT_CONTROL, KEY_C);
	EXPECT_EQ(ClipboardText(), L"first\r\nsecond");
}

TEST_F(CTextEntryKeysTest, PasteReplacesTheSelectionAndAnnouncesIt)
{
	MakeEntry().SetText("hello world");
	Focus();
	PressKey(KEY_HOME);
	for (int i = 0; i < 5; ++i)
		PressKeyWith(KEY_LEFT_SHIFT, KEY_RIGHT);
	SetClipboard(L"bye");
	// The count is compared with this one because the test does not fix how many announcements a
	// paste makes.
	const size_t nBefore = TargetMessages("TextChanged");
	PressKeyWith(KEY_LEFT_CONTROL, KEY_V);
	EXPECT_EQ(EntryText(), L"bye world");
	EXPECT_EQ(Entry().GetCursorPos(), 3);
	EXPECT_GT(TargetMessages("TextChanged"), nBefore);
	EXPECT_EQ(ClipboardText(), L"bye") << "the clipboard keeps its text";
	PressKeyWith(KEY_LEFT_CONTROL, KEY_Z);
	// Removing the selection and putting in the text are separate steps, and the undo copy dates
	// from between them, so "hello" does not come back.
	EXPECT_EQ(EntryText(), L" world") << "undo goes back to before the paste, the selection already gone";
}

TEST_F(CTextEntryKeysTest, PasteStopsAtTheLimitWithTheWarning)
{
	MakeEntry().SetMaxChars(3);
	Focus();
	SetClipboard(L"abcdef");
	// Of the six characters four are fetched: three fit and the fourth is refused, which gives the
	// single sound.
	PressKeyWith(KEY_LEFT_CONTROL, KEY_V);
	EXPECT_EQ(EntryText(), L"abc");
	EXPECT_EQ(WarningSounds(), 1u) << "only max + 1 characters are fetched";
	SetClipboard(L"");
	PressKeyWith(KEY_LEFT_SHIFT, KEY_INSERT);
	EXPECT_EQ(EntryText(), L"abc") << "an empty clipboard changes nothing";
}

TEST_F(CTextEntryKeysTest, APasteWithinAHugeLimitTakesTheClipboardAsItIs)
{
	// One more than 2147483647 does not fit an int. With 1000000000 the sum fits, but its size in
	// bytes does not when wchar_t has four bytes. Either would spoil the amount fetched from the
	// clipboard.
	for (int nMax : {2147483647, 1000000000})
	{
		SCOPED_TRACE(nMax);
		MakeEntry().SetMaxChars(nMax);
		Focus();
		SetClipboard(L"hello");
		PressKeyWith(KEY_LEFT_CONTROL, KEY_V);
		EXPECT_EQ(EntryText(), L"hello");
		EXPECT_EQ(WarningSounds(), 0u);
	}
}

TEST_F(CTextEntryKeysTest, APasteSoundsTheWarningOnceForAllItsRefusedCharacters)
{
	MakeEntry().SetNumericInputOnly(true);
	Focus();
	SetClipboard(L"1a2b3c");
	PressKeyWith(KEY_LEFT_CONTROL, KEY_V);
	EXPECT_EQ(EntryText(), L"123");
	EXPECT_EQ(Entry().GetCursorPos(), 3);
	// Three letters are refused. Typed one by one, each would have sounded.
	EXPECT_EQ(WarningSounds(), 1u);
}

TEST_F(CTextEntryKeysTest, APasteOfManyLinesBreaksThemOnce)
{
	MakeEntry(200, 60, true).SetText("head tail");
	Focus();
	PressKey(KEY_HOME);
	// Five steps put the cursor behind "head ", in the middle of the text, so the paste has text
	// on both sides.
	for (int i = 0; i < 5; ++i)
		PressKey(KEY_RIGHT);
	std::wstring pasted;
	for (int i = 0; i < 2000; ++i)
		pasted += L"a\n";
	SetClipboard(pasted);
	// The queries made so far belong to the set-up and must not count against the paste.
	m_Surface.m_nCharWidthQueries = 0;
	Entry().Paste();
	// The bound is 12000 queries for 4000 pasted characters. A pass for each of the 2000 line
	// feeds would go far beyond it.
	EXPECT_LT(m_Surface.m_nCharWidthQueries, 3L * static_cast<long>(pasted.size()))
		<< "not a pass over the text per line feed";
	EXPECT_EQ(Entry().GetTextLength(), 9 + 4000);
	EXPECT_EQ(Entry().GetCursorPos(), 5 + 4000);
	RunFrame();
	EXPECT_EQ(Entry().GetLineCount(), 2001) << "\"head a\", 1999 lines of \"a\", \"tail\"";
	wchar_t wszText[16];
	Entry().GetText(wszText, sizeof(wszText));
	// The buffer holds 15 characters and the terminator: seven up to the first line feed, then
	// four lines of two.
	EXPECT_STREQ(wszText, L"head a\na\na\na\na\n");
}

TEST_F(CTextEntryKeysTest, EnterPutsNoLineFeedIntoAReadOnlyOrDisabledEntry)
{
	struct Case
	{
		bool m_bDisable;
		KeyCode_t m_Modifier;
	};
	// Control+Enter breaks a line without SetCatchEnterKey and plain Enter only with it, so both
	// ways in are tried against both locked states.
	const Case cases[] = {
		{false, KEY_LEFT_CONTROL}, {true, KEY_LEFT_CONTROL}, {false, KEY_NONE}, {true, KEY_NONE}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "disabled " << c.m_bDisable << " modifier " << c.m_Modifier);
		MakeEntry(200, 60, true).SetText("fixed");
		Entry().SetCatchEnterKey(true);
		Focus();
		// The entry is locked only after it has the focus, so the key presses are aimed at it.
		if (c.m_bDisable)
			Entry().SetEnabled(false);
		else
			Entry().SetEditable(false);
		if (c.m_Modifier == KEY_NONE)
			PressKey(KEY_ENTER);
		else
			PressKeyWith(c.m_Modifier, KEY_ENTER);
		EXPECT_EQ(EntryText(), L"fixed");
	}
}

TEST_F(CTextEntryKeysTest, CutTakesTheSelectionToTheClipboard)
{
	struct Case
	{
		KeyCode_t m_Modifier;
		KeyCode_t m_Key;
	};
	for (const Case &c : {Case{KEY_LEFT_CONTROL, KEY_X}, Case{KEY_LEFT_SHIFT, KEY_DELETE}})
	{
		SCOPED_TRACE(static_cast<int>(c.m_Key));
		MakeEntry().SetText("abcdef");
		Focus();
		PressKey(KEY_END);
		// Two steps back from 6 select positions 4 and 5, the "ef".
		PressKeyWith(KEY_LEFT_SHIFT, KEY_LEFT);
		PressKeyWith(KEY_LEFT_SHIFT, KEY_LEFT);
		PressKeyWith(c.m_Modifier, c.m_Key);
		EXPECT_EQ(EntryText(), L"abcd");
		EXPECT_EQ(ClipboardText(), L"ef");
	}
}

TEST_F(CTextEntryKeysTest, HiddenTextIsNeitherCopiedNorPastedOver)
{
	MakeEntry().SetText("secret");
	Entry().SetTextHidden(true);
	Focus();
	// A known text on the clipboard shows whether the copy wrote anything.
	SetClipboard(L"old");
	PressKeyWith(KEY_LEFT_CONTROL, KEY_A);
	PressKeyWith(KEY_LEFT_CONTROL, KEY_C);
	EXPECT_EQ(ClipboardText(), L"old");
	// Everything is still selected, so a paste that went through would leave "old" in place of
	// "secret".
	Entry().Paste();
	EXPECT_EQ(EntryText(), L"secret");
}

TEST_F(CTextEntryKeysTest, BackspaceAndDeleteRemoveOneCharacterOrTheSelection)
{
	struct Case
	{
		int m_nLeftPresses;
		int m_nShiftLeftPresses;
		KeyCode_t m_Key;
		const wchar_t *m_pwszLeft;
	};
	// All cases start from "abcdef" with the cursor at 6. Two steps left stand between "d" and
	// "e": Backspace takes the "d", Delete the "e". One step left and three with shift select
	// "cde", which either key removes whole. Delete at the very end removes nothing.
	const Case cases[] = {
		{0, 0, KEY_BACKSPACE, L"abcde"},
		{2, 0, KEY_BACKSPACE, L"abcef"},
		{2, 0, KEY_DELETE, L"abcdf"},
		{0, 0, KEY_DELETE, L"abcdef"},
		{1, 3, KEY_BACKSPACE, L"abf"},
		{1, 3, KEY_DELETE, L"abf"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_nLeftPresses << " " << c.m_nShiftLeftPresses << " "
										<< static_cast<int>(c.m_Key));
		MakeEntry().SetText("abcde");
		Focus();
		PressKey(KEY_END);
		TypeText(L"f");
		for (int i = 0; i < c.m_nLeftPresses; ++i)
			PressKey(KEY_LEFT);
		for (int i = 0; i < c.m_nShiftLeftPresses; ++i)
			PressKeyWith(KEY_LEFT_SHIFT, KEY_LEFT);
		PressKey(c.m_Key);
		EXPECT_EQ(EntryText(), c.m_pwszLeft);
	}
}

TEST_F(CTextEntryKeysTest, ControlArrowsMoveByWordsAndHomeEndToTheEnds)
{
	MakeEntry(400).SetText("one two  three");
	Focus();
	struct Step
	{
		KeyCode_t m_Modifier;
		KeyCode_t m_Key;
		int m_nCursor;
	};
	// Each step starts where the one before it left the cursor. The words begin at 0, 4 and 9, so
	// control+Right crosses both blanks before "three" at once, and 14 is the end of the text.
	const Step steps[] = {
		{KEY_LEFT_CONTROL, KEY_RIGHT, 4}, {KEY_LEFT_CONTROL, KEY_RIGHT, 9}, {KEY_LEFT_CONTROL, KEY_RIGHT, 14},
		{KEY_LEFT_CONTROL, KEY_LEFT, 9},	 {KEY_LEFT_CONTROL, KEY_LEFT, 4},	 {KEY_LEFT_CONTROL, KEY_LEFT, 0},
		{KEY_LEFT_CONTROL, KEY_END, 14},	 {KEY_LEFT_CONTROL, KEY_HOME, 0},	 {KEY_LEFT_SHIFT, KEY_END, 14},
	};
	for (const Step &step : steps)
	{
		PressKeyWith(step.m_Modifier, step.m_Key);
		EXPECT_EQ(Entry().GetCursorPos(), step.m_nCursor) << "key " << static_cast<int>(step.m_Key);
	}
	EXPECT_EQ(Selection(), std::make_pair(0, 14)) << "shift+End selects to the end";
}

TEST_F(CTextEntryKeysTest, EnterInASingleLinePostsTextNewLineAndGoesToTheParent)
{
	for (bool bSendNewLines : {false, true})
	{
		SCOPED_TRACE(bSendNewLines);
		// Both logs outlive the entry of the pass before, whose Enter would otherwise be counted
		// again.
		m_pRoot->m_Received.clear();
		m_pTarget->m_Received.clear();
		MakeEntry().SetSendNewLines(bSendNewLines);
		Focus();
		PressKey(KEY_ENTER);
		EXPECT_EQ(TargetMessages("TextNewLine"), bSendNewLines ? 1u : 0u);
		EXPECT_EQ(ParentKeys(KEY_ENTER), 1u);
		EXPECT_EQ(EntryText(), L"");
	}
}

TEST_F(CTextEntryKeysTest, EnterInAMultiLineEntryBreaksTheLineOnlyWhenCaught)
{
	for (bool bCatch : {false, true})
	{
		SCOPED_TRACE(bCatch);
		m_pRoot->m_Received.clear();
		MakeEntry(200, 60, true).SetCatchEnterKey(bCatch);
		Focus();
		TypeText(L"ab");
		PressKey(KEY_ENTER);
		TypeText(L"c");
		EXPECT_EQ(EntryText(), bCatch ? L"ab\nc" : L"abc");
		// An Enter that the entry uses stays with it, and one that it does not use goes on to the
		// parent.
		EXPECT_EQ(ParentKeys(KEY_ENTER), bCatch ? 0u : 1u);
		PressKeyWith(KEY_LEFT_CONTROL, KEY_ENTER);
		EXPECT_EQ(EntryText(), bCatch ? L"ab\nc\n" : L"abc\n") << "control+Enter always breaks the line";
	}
}

TEST_F(CTextEntryKeysTest, OnlyNavigationAndFunctionKeysReachTheParent)
{
	struct Case
	{
		KeyCode_t m_Key;
		size_t m_nAtParent;
	};
	const Case cases[] = {
		{KEY_TAB, 0}, // Tab moves the focus through the panel instead of posting it.
		{KEY_ESCAPE, 1},
		{KEY_F1, 1},
		{KEY_F12, 1},
		{KEY_UP, 1},
		{KEY_DOWN, 1},
		{KEY_A, 0},
		{KEY_SPACE, 0},
		{KEY_LEFT, 0},
	};
	MakeEntry().SetText("text");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.m_Key));
		// The focus is set again for each key because Tab may have moved it. The log is cleared
		// after that, so it holds this key alone.
		Focus();
		m_pRoot->m_Received.clear();
		PressKey(c.m_Key);
		EXPECT_EQ(ParentKeys(c.m_Key), c.m_nAtParent);
	}
	m_pRoot->m_Received.clear();
	Focus();
	// Left without alt stayed in the entry in the cases above.
	PressKeyWith(KEY_LEFT_ALT, KEY_LEFT);
	EXPECT_EQ(ParentKeys(KEY_LEFT), 1u) << "with alt every key goes on";
}

TEST_F(CTextEntryKeysTest, UpAndDownMoveBetweenLinesKeepingTheColumn)
{
	MakeEntry(200, 80, true).SetText("abcdef\nxy\nlonger line");
	RunFrame();
	Focus();
	PressKeyWith(KEY_LEFT_CONTROL, KEY_HOME);
	PressKey(KEY_RIGHT);
	PressKey(KEY_RIGHT);
	// The lines start at 0, 7 and 10. Column 2 gives 7 + 2 = 9, just before the second line feed,
	// and 10 + 2 = 12 on the third line.
	PressKey(KEY_DOWN);
	EXPECT_EQ(Entry().GetCursorPos(), 9) << "the end of the short line";
	PressKey(KEY_DOWN);
	EXPECT_EQ(Entry().GetCursorPos(), 12);
	PressKey(KEY_UP);
	EXPECT_EQ(Entry().GetCursorPos(), 9) << "back to the end of the short line";
	PressKey(KEY_UP);
	EXPECT_LT(Entry().GetCursorPos(), 6) << "on the first line";
	PressKey(KEY_END);
	EXPECT_EQ(Entry().GetCursorPos(), 6);
	PressKey(KEY_DOWN);
	PressKey(KEY_HOME);
	// Home goes to 6, the position of the line feed, and not to 7 behind it.
	EXPECT_EQ(Entry().GetCursorPos(), 6) << "the second line starts at its break";
}
} // namespace textentrytest

namespace textentrytest
{
TEST_F(CTextEntryKeysTest, AnAutoAdvancingPasteGoesOnIntoTheNextEntry)
{
	const TwoEntryForm_t form(Root());
	qgui::TextEntry *pFirst = form.m_pFirst.get(), *pSecond = form.m_pSecond.get();
	pFirst->SetMaxChars(3);
	pSecond->SetMaxChars(3);
	pFirst->SetAutoAdvance(true);
	LayOutAndFocus(*pFirst);

	SetClipboard(L"abcdef");
	// The first entry is full after "abc". The focus moves on and the remaining "def" goes into
	// the second.
	PressKeyWith(KEY_LEFT_CONTROL, KEY_V);
	wchar_t wszFirst[16], wszSecond[16];
	pFirst->GetText(wszFirst, sizeof(wszFirst));
	pSecond->GetText(wszSecond, sizeof(wszSecond));
	EXPECT_STREQ(wszFirst, L"abc");
	EXPECT_STREQ(wszSecond, L"def");
	EXPECT_EQ(GuiInput().GetFocus(), pSecond->GetPanelHandle());
	// All six characters must be there, not just the rest that was meant for the second entry.
	EXPECT_EQ(ClipboardText(), L"abcdef") << "the clipboard gets its text back";
}

TEST_F(CTextEntryKeysTest, AnAutoAdvancingPasteStopsWhenItComesBackToAFullEntry)
{
	const TwoEntryForm_t form(Root());
	qgui::TextEntry *pFirst = form.m_pFirst.get(), *pSecond = form.m_pSecond.get();
	// With both entries advancing, the second leads back to the first. The paste has to end there,
	// with 6 of the 5000 characters placed, or it would go round until the text ran out.
	for (qgui::TextEntry *pEntry : {pFirst, pSecond})
	{
		pEntry->SetMaxChars(3);
		pEntry->SetAutoAdvance(true);
	}
	LayOutAndFocus(*pFirst);

	const std::wstring clipboard(5000, L'z');
	SetClipboard(clipboard);
	PressKeyWith(KEY_LEFT_CONTROL, KEY_V);
	wchar_t wszFirst[16], wszSecond[16];
	pFirst->GetText(wszFirst, sizeof(wszFirst));
	pSecond->GetText(wszSecond, sizeof(wszSecond));
	EXPECT_STREQ(wszFirst, L"zzz");
	EXPECT_STREQ(wszSecond, L"zzz");
	EXPECT_EQ(WarningSounds(), 0u) << "no full entry is pasted into again";
	// The count includes the terminator.
	EXPECT_EQ(GuiMachine().GetClipboardTextCount(), 5001) << "the clipboard gets its text back";
}

TEST_F(CTextEntryKeysTest, ComingInWithTabPutsTheCursorAtTheEndAndDropsTheSelection)
{
	for (bool bTab : {false, true})
	{
		SCOPED_TRACE(bTab);
		MakeEntry().SetText("hello");
		Entry().SelectAll(true);
		// Tab has to be down at the moment the focus arrives, so it is pressed before Focus and
		// released after it.
		if (bTab)
			GuiInput().InternalKeyCodePressed(KEY_TAB);
		Focus();
		if (bTab)
			GuiInput().InternalKeyCodeReleased(KEY_TAB);
		EXPECT_EQ(Entry().GetCursorPos(), bTab ? 5 : 0);
		EXPECT_EQ(Selection(), bTab ? std::make_pair(-1, -1) : std::make_pair(0, 5));
		// The focus is taken away again so that the next pass starts without it.
		SetKeyFocus(0);
		RunFrame();
	}
}
} // namespace textentrytest
