// The text entry's editing: the length limit with its warning sound and
// auto-advance, digits-only input, characters above 127, undo, SetText and
// its carriage returns, the text getters and "GetText"/"GetState", the
// resource keys, the change announcements and scrollback mode.
#include "textentryfixture.h"

#include "ostrum1/keyvalues/keyvalues.h"

#include <cstring>
#include <cwchar>

namespace textentrytest
{
// Each test builds a fresh entry with MakeEntry, gives it the focus where keys are needed, edits
// it by typing, by calls or by posted messages, and then reads back the text and cursor. Two logs
// show the side effects: the surface counts the warning sounds and the target panel records what
// the entry announces. Both add up within a test, so a loop that counts sounds empties the
// surface's log first. Posted messages arrive during a frame, so RunFrame comes before checks that
// depend on them.
class CTextEntryEditingTest : public CTextEntryTest
{
};

TEST_F(CTextEntryEditingTest, TheLengthLimitRefusesTheFourthCharacterWithTheWarningSound)
{
	MakeEntry().SetMaxChars(3);
	Focus();
	TypeText(L"abc");
	EXPECT_EQ(EntryText(), L"abc");
	EXPECT_EQ(WarningSounds(), 0u);
	TypeText(L"d");
	EXPECT_EQ(EntryText(), L"abc");
	EXPECT_EQ(WarningSounds(), 1u);
	EXPECT_EQ(Entry().GetMaxChars(), 3);
}

TEST_F(CTextEntryEditingTest, ALongerTextIsNotShortenedByALowerLimit)
{
	MakeEntry().SetText("abcdef");
	// The limit is applied when characters go in, so the six already there stay although only two
	// are allowed.
	Entry().SetMaxChars(2);
	EXPECT_EQ(EntryText(), L"abcdef");
}

TEST_F(CTextEntryEditingTest, AutoAdvanceMovesTheFocusWhenTheLimitIsReached)
{
	const TwoEntryForm_t form(Root());
	qgui::TextEntry *pFirst = form.m_pFirst.get(), *pSecond = form.m_pSecond.get();
	pFirst->SetMaxChars(3);
	pFirst->SetAutoAdvance(true);
	LayOutAndFocus(*pFirst);

	TypeText(L"ab");
	EXPECT_EQ(GuiInput().GetFocus(), pFirst->GetPanelHandle());
	TypeText(L"c");
	EXPECT_EQ(GuiInput().GetFocus(), pSecond->GetPanelHandle()) << "the third character moves the focus on";
	// Filling the limit is not exceeding it: the focus is gone before a fourth character could be
	// refused.
	EXPECT_EQ(WarningSounds(), 0u);
}

TEST_F(CTextEntryEditingTest, NumericOnlyTakesDigitsAndPointsAndSoundsForOthers)
{
	struct Case
	{
		const wchar_t *m_pwszTyped;
		const wchar_t *m_pwszKept;
		size_t m_nWarnings;
	};
	// Each refused character sounds once: in "1a2 3" the letter and the space give two warnings
	// and leave "123". A minus sign is refused even as the first character.
	const Case cases[] = {
		{L"12.5", L"12.5", 0},
		{L"-", L"", 1},
		{L"1a2 3", L"123", 2},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "typed " << testing::PrintToString(std::wstring(c.m_pwszTyped)));
		// Without this the one warning of "-" would be added to the two of the next case.
		m_Surface.Forget();
		MakeEntry().SetNumericInputOnly(true);
		Focus();
		TypeText(c.m_pwszTyped);
		EXPECT_EQ(EntryText(), c.m_pwszKept);
		EXPECT_EQ(WarningSounds(), c.m_nWarnings);
	}
}

TEST_F(CTextEntryEditingTest, CharactersAbove127NeedUnicodeAndAreDroppedSilentlyWithout)
{
	for (bool bUnicode : {false, true})
	{
		SCOPED_TRACE(bUnicode);
		m_Surface.Forget();
		MakeEntry().SetUnicode(bUnicode);
		Focus();
		TypeText(L"a\u00e9b\u4e2d");
		// Without unicode both U+00E9 (233) and U+4E2D go and "ab" is left, with no sound, unlike
		// a refusal by the limit or by digits-only input.
		EXPECT_EQ(EntryText(), bUnicode ? L"a\u00e9b\u4e2d" : L"ab");
		EXPECT_EQ(WarningSounds(), 0u);
	}
}

TEST_F(CTextEntryEditingTest, TabsCarriageReturnsAndSingleLineFeedsAreNotInserted)
{
	for (bool bMultiline : {false, true})
	{
		SCOPED_TRACE(bMultiline);
		MakeEntry(200, 60, bMultiline);
		Entry().InsertString(L"a\tb\rc\nd");
		EXPECT_EQ(EntryText(), bMultiline ? L"abc\nd" : L"abcd");
	}
}

TEST_F(CTextEntryEditingTest, UndoRestoresTheTextBeforeTheLastEditAndASecondUndoKeepsIt)
{
	MakeEntry();
	Focus();
	TypeText(L"ab");
	// A second call makes "c" an edit of its own, so the undo copy holds "ab" and not the empty
	// text.
	TypeText(L"c");
	ASSERT_EQ(EntryText(), L"abc");
	PressKeyWith(KEY_LEFT_CONTROL, KEY_Z);
	EXPECT_EQ(EntryText(), L"ab");
	EXPECT_EQ(Entry().GetCursorPos(), 2);
	PressKeyWith(KEY_LEFT_CONTROL, KEY_Z);
	EXPECT_EQ(EntryText(), L"ab") << "the undo copy stays";
}

TEST_F(CTextEntryEditingTest, UndoKeepsAReadOnlyTextAndNeverGoesBehindASetText)
{
	MakeEntry();
	Focus();
	TypeText(L"ab");
	TypeText(L"c");
	Entry().SetEditable(false);
	PressKeyWith(KEY_LEFT_CONTROL, KEY_Z);
	// The direct call must respect the read-only state as well as the key does.
	Entry().Undo();
	EXPECT_EQ(EntryText(), L"abc") << "a read-only entry keeps its text";

	Entry().SetEditable(true);
	Entry().SetText("set");
	PressKeyWith(KEY_LEFT_CONTROL, KEY_Z);
	EXPECT_EQ(EntryText(), L"set") << "the text typed before SetText does not come back";
	EXPECT_EQ(Entry().GetCursorPos(), 0);
}

TEST_F(CTextEntryEditingTest, SetTextDropsCarriageReturnsPutsTheCursorFirstAndAnnouncesNothing)
{
	MakeEntry(200, 60, true);
	Entry().SetText(L"one\r\ntwo\rthree\r");
	// A posted "TextChanged" would arrive in this frame, so the zero below means that none was
	// sent.
	RunFrame();
	// A lone carriage return does not become a line break, so "two" and "three" join: 3 + 1 + 3 +
	// 5 = 12 characters.
	EXPECT_EQ(EntryText(), L"one\ntwothree");
	EXPECT_EQ(Entry().GetTextLength(), 12);
	EXPECT_EQ(Entry().GetCursorPos(), 0);
	EXPECT_EQ(TargetMessages("TextChanged"), 0u);

	Entry().SetText("narrow\r\ntext");
	EXPECT_EQ(EntryText(), L"narrow\ntext");
	// The casts pick the narrow and the wide overload, since a bare nullptr would be ambiguous.
	// Null empties the text in both.
	Entry().SetText(static_cast<const char *>(nullptr));
	EXPECT_EQ(EntryText(), L"");
	Entry().SetText(static_cast<const wchar_t *>(nullptr));
	EXPECT_EQ(Entry().GetTextLength(), 0);
}

TEST_F(CTextEntryEditingTest, EachTypedCharacterAnnouncesOneChange)
{
	MakeEntry();
	Focus();
	TypeText(L"xyz");
	EXPECT_EQ(TargetMessages("TextChanged"), 3u);
	PressKey(KEY_BACKSPACE);
	EXPECT_EQ(EntryText(), L"xy");
	EXPECT_EQ(TargetMessages("TextChanged"), 4u);
	PressKey(KEY_LEFT);
	EXPECT_EQ(TargetMessages("TextChanged"), 4u) << "moving the cursor changes nothing";
}

TEST_F(CTextEntryEditingTest, GetTextAnswersAtMost255CharactersAndTheState)
{
	MakeEntry().SetText(std::string(300, 'q').c_str());
	KeyValues *pRequest = new KeyValues("GetText");
	EXPECT_TRUE(Entry().RequestInfo(pRequest));
	// The answer is written into the request itself, so it is read before Destroy.
	EXPECT_EQ(std::wstring(pRequest->GetWideString("text")), std::wstring(255, L'q'));
	pRequest->Destroy();

	Entry().SetText("42abc");
	KeyValues *pState = new KeyValues("getstate");
	EXPECT_TRUE(Entry().RequestInfo(pState)) << "names compare without regard to case";
	// The state is the number the text begins with. The default of -1 would show that the key was
	// not written.
	EXPECT_EQ(pState->GetInt("state", -1), 42);
	pState->Destroy();
}

TEST_F(CTextEntryEditingTest, TheGettersFillSmallBuffersTerminated)
{
	MakeEntry().SetText(std::string(300, 'z').c_str());
	for (int nChars : {1, 2, 5, 64})
	{
		SCOPED_TRACE(nChars);
		// One element more than the getter is told about holds a '#' as a guard. A size of 1
		// leaves room for the terminator alone, so the text read is empty.
		std::vector<wchar_t> wide(static_cast<size_t>(nChars) + 1, L'#');
		// The wide getter takes its size in bytes, not in characters.
		Entry().GetText(wide.data(), nChars * static_cast<int>(sizeof(wchar_t)));
		EXPECT_EQ(std::wstring(wide.data()), std::wstring(static_cast<size_t>(nChars - 1), L'z'));
		EXPECT_EQ(wide[static_cast<size_t>(nChars)], L'#') << "nothing written past the buffer";

		std::vector<char> narrow(static_cast<size_t>(nChars) + 1, '#');
		Entry().GetText(narrow.data(), nChars);
		EXPECT_EQ(std::string(narrow.data()), std::string(static_cast<size_t>(nChars - 1), 'z'));
		EXPECT_EQ(narrow[static_cast<size_t>(nChars)], '#');
	}
	Entry().SetText("");
	char szEmpty[4] = "xyz";
	Entry().GetText(szEmpty, sizeof(szEmpty));
	EXPECT_STREQ(szEmpty, "");
}

TEST_F(CTextEntryEditingTest, TheResourceKeysAreReadAndWritten)
{
	MakeEntry();
	KeyValues *pIn = new KeyValues("entry");
	pIn->SetInt("textHidden", 1);
	pIn->SetInt("editable", 0);
	pIn->SetInt("maxchars", 12);
	pIn->SetInt("NumericInputOnly", 1);
	pIn->SetInt("unicode", 1);
	Entry().ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_TRUE(Entry().IsTextHidden());
	EXPECT_FALSE(Entry().IsEditable());
	EXPECT_EQ(Entry().GetMaxChars(), 12);

	KeyValues *pOut = new KeyValues("entry");
	Entry().GetSettings(pOut);
	// The defaults passed here differ from the expected values, so a key that was not written
	// fails the check.
	EXPECT_EQ(pOut->GetInt("textHidden", -1), 1);
	EXPECT_EQ(pOut->GetInt("editable", -1), 0);
	EXPECT_EQ(pOut->GetInt("maxchars", 0), 12);
	EXPECT_EQ(pOut->GetInt("NumericInputOnly", -1), 1);
	EXPECT_EQ(pOut->GetInt("unicode", -1), 1);
	pOut->Destroy();

	// Missing keys take their defaults.
	KeyValues *pBare = new KeyValues("entry");
	// The entry still holds the values from above, so this shows that a missing key resets its
	// setting instead of leaving it alone.
	Entry().ApplySettings(pBare);
	pBare->Destroy();
	EXPECT_FALSE(Entry().IsTextHidden());
	EXPECT_TRUE(Entry().IsEditable());
	EXPECT_EQ(Entry().GetMaxChars(), -1);
	EXPECT_NE(std::strstr(Entry().GetDescription(), "bool textHidden, bool editable, bool unicode"), nullptr);
}

TEST_F(CTextEntryEditingTest, ANonEditableOrDisabledEntryTakesNoCharacters)
{
	for (bool bDisable : {false, true})
	{
		SCOPED_TRACE(bDisable);
		MakeEntry().SetText("keep");
		if (bDisable)
			Entry().SetEnabled(false);
		else
			Entry().SetEditable(false);
		Focus();
		TypeText(L"x");
		PressKey(KEY_BACKSPACE);
		EXPECT_EQ(EntryText(), L"keep");
		// Disabling alone makes this false too, although SetEditable was not called in that pass.
		EXPECT_FALSE(Entry().IsEditable());
	}
}

TEST_F(CTextEntryEditingTest, SetStateWritesTheNumber)
{
	MakeEntry();
	Entry().PostMessage(&Entry(), new KeyValues("SetState", "state", -17));
	RunFrame();
	EXPECT_EQ(EntryText(), L"-17");
	KeyValues *pSetText = new KeyValues("SetText");
	pSetText->SetWideString("text", L"posted");
	Entry().PostMessage(&Entry(), pSetText);
	RunFrame();
	EXPECT_EQ(EntryText(), L"posted");
}

TEST_F(CTextEntryEditingTest, ScrollbackDropsTheOldestLinesAndKeepsTheCursorAtTheEnd)
{
	MakeEntry(200, 100, true);
	Entry().SetScrollbackMode(true);
	Entry().SetMaxChars(8);
	Focus();
	// These eight characters fill the limit exactly.
	Entry().InsertString(L"abc\ndef\n");
	ASSERT_EQ(EntryText(), L"abc\ndef\n");
	// The "g" makes nine, one over, which is still allowed. The "h" would make ten, so "abc" and
	// its line feed go, and six characters remain.
	Entry().InsertString(L"gh");
	EXPECT_EQ(EntryText(), L"def\ngh") << "the text stays within one character of the limit";
	EXPECT_EQ(Entry().GetCursorPos(), Entry().GetTextLength());
	EXPECT_EQ(WarningSounds(), 0u);

	// Many lines over the limit go in one pass.
	std::wstring lines;
	for (int i = 0; i < 2000; ++i)
		lines += L"a\n";
	Entry().SetText(lines.c_str());
	Entry().SetMaxChars(8);
	Focus();
	// SetText left the cursor at 0, and the new character has to go in at the end.
	PressKeyWith(KEY_LEFT_CONTROL, KEY_END);
	m_Surface.m_nCharWidthQueries = 0;
	Entry().InsertChar(L'x');
	// The bound is 12000 queries for 4000 characters. Breaking the lines again for each of the
	// 1996 dropped lines would take millions.
	EXPECT_LT(m_Surface.m_nCharWidthQueries, 3L * static_cast<long>(lines.size())) << "not a pass per dropped line";
	// Four lines of two characters make up the eight allowed, and the "x" is the ninth.
	EXPECT_EQ(EntryText(), L"a\na\na\na\nx");
	EXPECT_EQ(Entry().GetCursorPos(), 9);

	// Without a line to drop, the character is refused.
	Entry().SetText(L"");
	// There is no line feed here, so nothing can be dropped: nine characters go in and the tenth
	// sounds the warning.
	Entry().InsertString(L"123456789x");
	EXPECT_EQ(EntryText(), L"123456789");
	EXPECT_EQ(WarningSounds(), 1u);
}
} // namespace textentrytest
