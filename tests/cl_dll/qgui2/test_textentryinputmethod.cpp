// The text entry with an input method: the composition drawn at the cursor for
// the paint only, the candidate menu's page and numbering, its placement and
// refresh, the input-language indicator, the language toggle keys and the edit
// menu's language and mode cascades. The host has no input method, so the
// tests bind an input service that forwards to the host's and answers the
// input-method queries from its own table.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/textentry.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace imetest
{
// The drawing checks tell the entry's text, boxes and underlines apart by these two colours, so
// they have to equal the colours the entry paints with.
const Color TEXT_COLOR(255, 255, 255, 255);
const Color BACK_COLOR(0, 0, 0, 255);

// The host's input, with an input method whose state is the table below.
class CImeTestInput final : public IQGuiInput
{
public:
	void SetMouseFocus(HPanel panel) override { GuiInput().SetMouseFocus(panel); }
	HPanel GetMouseOver() override { return GuiInput().GetMouseOver(); }
	HPanel GetFocus() override { return GuiInput().GetFocus(); }
	void SetCursorPos(int x, int y) override { GuiInput().SetCursorPos(x, y); }
	void GetCursorPos(int &x, int &y) override { GuiInput().GetCursorPos(x, y); }
	void SetCursorOverride(CursorCode_t cursor) override { GuiInput().SetCursorOverride(cursor); }
	CursorCode_t GetCursorOverride() override { return GuiInput().GetCursorOverride(); }
	bool IsMouseDown(MouseCode_t code) override { return GuiInput().IsMouseDown(code); }
	bool WasMousePressed(MouseCode_t code) override { return GuiInput().WasMousePressed(code); }
	bool WasMouseDoublePressed(MouseCode_t code) override { return GuiInput().WasMouseDoublePressed(code); }
	bool WasMouseReleased(MouseCode_t code) override { return GuiInput().WasMouseReleased(code); }
	bool IsKeyDown(KeyCode_t code) override { return GuiInput().IsKeyDown(code); }
	bool WasKeyPressed(KeyCode_t code) override { return GuiInput().WasKeyPressed(code); }
	bool WasKeyTyped(KeyCode_t code) override { return GuiInput().WasKeyTyped(code); }
	bool WasKeyReleased(KeyCode_t code) override { return GuiInput().WasKeyReleased(code); }
	void SetMouseCapture(HPanel panel) override { GuiInput().SetMouseCapture(panel); }
	HPanel GetMouseCapture() override { return GuiInput().GetMouseCapture(); }
	void SetAppModalSurface(HPanel panel) override { GuiInput().SetAppModalSurface(panel); }
	void ReleaseAppModalSurface() override { GuiInput().ReleaseAppModalSurface(); }
	HPanel GetAppModalSurface() override { return GuiInput().GetAppModalSurface(); }
	HInputContext CreateInputContext() override { return GuiInput().CreateInputContext(); }
	void DestroyInputContext(HInputContext context) override { GuiInput().DestroyInputContext(context); }
	void AssociatePanelWithInputContext(HInputContext context, HPanel panel) override
	{
		GuiInput().AssociatePanelWithInputContext(context, panel);
	}
	void ActivateInputContext(HInputContext context) override { GuiInput().ActivateInputContext(context); }
	HInputContext GetActiveInputContext() override { return GuiInput().GetActiveInputContext(); }

	// The size is in bytes. With room for four characters at most three are copied, and the
	// terminator is always written after them. Zero room returns first, because nChars - 1 would
	// wrap round.
	void GetInputLanguageName(wchar_t *pszBuffer, std::size_t nBufferSize) override
	{
		const std::size_t nChars = nBufferSize / sizeof(wchar_t);
		if (nChars == 0)
			return;
		const std::size_t nCopied = std::min(nChars - 1, m_ShortName.size());
		std::wmemcpy(pszBuffer, m_ShortName.c_str(), nCopied);
		pszBuffer[nCopied] = L'\0';
	}
	int GetCandidateListCount() override { return static_cast<int>(m_CandidateTexts.size()); }
	int GetInputLanguages(InputLanguageRecord_t *pRecords, int nMaxRecords) override
	{
		return Fill(m_Languages, pRecords, nMaxRecords);
	}
	int GetConversionModes(InputModeRecord_t *pRecords, int nMaxRecords) override
	{
		return Fill(m_ConversionModes, pRecords, nMaxRecords);
	}
	int GetSentenceModes(InputModeRecord_t *pRecords, int nMaxRecords) override
	{
		return Fill(m_SentenceModes, pRecords, nMaxRecords);
	}
	// Besides being logged, the handle becomes the current language, so a second toggle starts
	// from the result of the first.
	void ActivateInputLanguage(int handle) override
	{
		m_Activated.push_back(handle);
		m_hCurrent = handle;
	}
	// The mode setters only log the handle; the active flags in the mode lists stay as the test
	// set them.
	void SetConversionMode(int handle) override { m_ConversionSet.push_back(handle); }
	void SetSentenceMode(int handle) override { m_SentenceSet.push_back(handle); }
	// Stepping is counted and leaves m_hCurrent alone, as there is no order of languages to step
	// through here.
	void SelectNextInputLanguage() override { ++m_nNextSteps; }
	void SelectPreviousInputLanguage() override { ++m_nPreviousSteps; }
	int GetCurrentInputLanguage() override { return m_hCurrent; }
	int GetDefaultInputLanguage() override { return m_hDefault; }
	// Takes its size in bytes, like GetInputLanguageName. An index outside the list, negative ones
	// included, yields an empty string.
	void GetCandidate(int index, wchar_t *pszBuffer, std::size_t nBufferSize) override
	{
		const std::size_t nChars = nBufferSize / sizeof(wchar_t);
		if (nChars == 0)
			return;
		const std::wstring text =
			index >= 0 && index < GetCandidateListCount() ? m_CandidateTexts[static_cast<std::size_t>(index)] : L"";
		const std::size_t nCopied = std::min(nChars - 1, text.size());
		std::wmemcpy(pszBuffer, text.c_str(), nCopied);
		pszBuffer[nCopied] = L'\0';
	}
	int GetCandidateListSelectedItem() override { return m_nSelected; }
	int GetCandidateListPageSize() override { return m_nPageSize; }
	int GetCandidateListPageStart() override { return m_nPageStart; }
	// Logged as well as applied: the log shows whether the entry moved the page at all, and the
	// stored value is what its later queries read.
	void SetCandidateListPageStart(int start) override
	{
		m_nPageStartSets.push_back(start);
		m_nPageStart = start;
	}
	bool CandidateListStartsAtOne() override { return m_bStartsAtOne; }
	bool IsCompositionHighlighted() override { return m_bHighlighted; }
	void SetCompositionWindowPos(int x, int y) override { m_vecCompositionPos.emplace_back(x, y); }

	// "c0", "c1" ... as the candidates.
	void SetCandidates(int nCount)
	{
		// The old list is replaced, but the selection, page size and page start are kept. A test
		// that shortens the list can thus leave the selection beyond its end.
		m_CandidateTexts.clear();
		for (int i = 0; i < nCount; ++i)
			m_CandidateTexts.push_back(L"c" + std::to_wstring(i));
	}

	// The state the entry reads. "EN" as the short name keeps the language indicator out of tests
	// that are not about it.
	std::wstring m_ShortName = L"EN";
	std::vector<InputLanguageRecord_t> m_Languages;
	std::vector<InputModeRecord_t> m_ConversionModes;
	std::vector<InputModeRecord_t> m_SentenceModes;
	int m_hCurrent = 1;
	int m_hDefault = 1;
	std::vector<std::wstring> m_CandidateTexts;
	// Index into the whole candidate list, not into the page; -1 stands for no selection.
	int m_nSelected = -1;
	int m_nPageSize = 9;
	int m_nPageStart = 0;
	bool m_bStartsAtOne = true;
	bool m_bHighlighted = false;

	// From here on come the logs of what the entry asked for. Tests that run several cases clear
	// the logs they compare before each case.
	std::vector<int> m_Activated;
	std::vector<int> m_ConversionSet;
	std::vector<int> m_SentenceSet;
	int m_nNextSteps = 0;
	int m_nPreviousSteps = 0;
	std::vector<int> m_nPageStartSets;
	std::vector<std::pair<int, int>> m_vecCompositionPos;

private:
	// With a null array it returns the full count, so a caller can size its array first. Otherwise
	// it returns the number written: for two records, a limit of 1 gives 1, and a negative limit
	// gives 0.
	template <class Record> static int Fill(const std::vector<Record> &list, Record *pRecords, int nMaxRecords)
	{
		const int nCount = static_cast<int>(list.size());
		if (!pRecords)
			return nCount;
		const int nFilled = std::clamp(nMaxRecords, 0, nCount);
		std::copy_n(list.begin(), nFilled, pRecords);
		return nFilled;
	}
};

// Builds one row for m_Languages. Names longer than INPUT_METHOD_NAME_SIZE - 1 characters are cut.
// The active flag is what the edit menu shows as a check mark.
InputLanguageRecord_t Language(const wchar_t *pwszName, int handle, bool bActive)
{
	InputLanguageRecord_t record;
	std::wcsncpy(record.m_wszName, pwszName, INPUT_METHOD_NAME_SIZE - 1);
	record.m_nHandle = handle;
	record.m_bActive = bActive;
	return record;
}

// The name may be plain text or a localisation token beginning with "#"; the entry resolves it
// when it builds the menu.
InputModeRecord_t Mode(const wchar_t *pwszName, int handle, bool bActive)
{
	InputModeRecord_t record;
	std::wcsncpy(record.m_wszName, pwszName, INPUT_METHOD_NAME_SIZE - 1);
	record.m_nHandle = handle;
	record.m_bActive = bActive;
	return record;
}

// m_Input takes the place of the host's input while a test runs. Mouse and key events are still
// injected through GuiInput(), and the entry reads them back through the forwarding methods.
class CTextEntryImeTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		// The base goes first; m_Input is then bound over the input that the controls are using.
		qguitest::CControlsTest::SetUp();
		BindInput(static_cast<IQGuiInput *>(&m_Input));
	}
	void TearDown() override
	{
		// The entry goes while m_Input is still bound. Focus and capture are then dropped and a
		// frame is run to settle them. The host's input must be bound again before the fixture
		// ends, since m_Input is destroyed with it.
		m_pEntry.reset();
		SetKeyFocus(0);
		GuiInput().SetMouseCapture(0);
		RunFrame();
		BindInput(static_cast<IQGuiInput *>(&GuiInput()));
		qguitest::CControlsTest::TearDown();
	}
	// Binding again makes qgui::input() return the given object; the last check confirms that it
	// is this very pointer. An ASSERT failing here ends only this helper.
	void BindInput(IQGuiInput *pInput)
	{
		m_Factory.Provide(QGUI_INPUT_INTERFACE_VERSION, pInput);
		const InterfaceFactory factory = m_Factory.Install();
		ASSERT_TRUE(qgui::BindInterfaces("CLIENT", &factory, 1));
		ASSERT_EQ(qgui::input(), pInput);
	}

	// An entry below the root, laid out by a frame.
	qgui::TextEntry &MakeEntry(int x, int y, int wide, int tall, bool bUnicode = true)
	{
		// The new entry is constructed before the old one is deleted by the assignment. References
		// and menus obtained from the previous entry are invalid afterwards.
		m_pEntry = std::make_unique<qgui::TextEntry>(nullptr, "entry");
		m_pEntry->SetParentHandle(Root());
		m_pEntry->SetBounds(x, y, wide, tall);
		m_pEntry->SetUnicode(bUnicode);
		RunFrame();
		return *m_pEntry;
	}
	HPanel Entry() const { return m_pEntry->GetPanelHandle(); }
	void Focus()
	{
		SetKeyFocus(Entry());
		RunFrame();
	}
	// Posts the message from the entry to itself, the way these tests stand in for the input
	// method's notifications. The frame delivers it. Callers pass a message made with new and do
	// not delete it.
	void PostToEntry(KeyValues *pMessage)
	{
		m_pEntry->PostMessage(m_pEntry.get(), pMessage);
		RunFrame();
	}
	// One frame's drawing only.
	void Paint()
	{
		// Forgetting the recorded calls first keeps earlier frames out, so counts of boxes and
		// characters are for a single paint.
		m_Surface.Forget();
		RunFrame();
	}
	// The events are all sent before one frame runs, with Control pressed first and released last
	// so that it surrounds the other key.
	void PressWithControl(KeyCode_t key)
	{
		GuiInput().InternalKeyCodePressed(KEY_LEFT_CONTROL);
		GuiInput().InternalKeyCodePressed(key);
		GuiInput().InternalKeyCodeTyped(key);
		GuiInput().InternalKeyCodeReleased(key);
		GuiInput().InternalKeyCodeReleased(KEY_LEFT_CONTROL);
		RunFrame();
	}
	// The entry's candidate menu; one already given up for deletion does not count.
	qgui::Menu *CandidateMenu()
	{
		for (int i = 0; i < m_pEntry->GetChildCount(); ++i)
		{
			qgui::Panel *pChild = m_pEntry->GetChild(i);
			if (pChild && !pChild->IsMarkedForDeletion() && std::string(pChild->GetName()) == "IMECandidatesMenu")
				return dynamic_cast<qgui::Menu *>(pChild);
		}
		return nullptr;
	}
	// The rows of a menu in order.
	static std::vector<qgui::MenuItem *> RowsOf(qgui::Menu &menu)
	{
		// An entry of the result can be null if the menu has no item for an ID, so rows keep their
		// positions.
		std::vector<qgui::MenuItem *> rows;
		for (int row = 0; row < menu.GetItemCount(); ++row)
			rows.push_back(menu.GetMenuItem(menu.GetMenuID(row)));
		return rows;
	}
	// Also reads the language and mode menus. GetItemText takes the buffer's size in bytes, hence
	// sizeof.
	static std::vector<std::wstring> CandidateLabels(qgui::Menu &menu)
	{
		std::vector<std::wstring> labels;
		for (int row = 0; row < menu.GetItemCount(); ++row)
		{
			wchar_t text[128] = {};
			menu.GetItemText(menu.GetMenuID(row), text, sizeof(text));
			labels.emplace_back(text);
		}
		return labels;
	}
	static qgui::MenuItem *FindRowNamed(qgui::Menu &menu, const char *pszName)
	{
		for (qgui::MenuItem *pRow : RowsOf(menu))
		{
			if (pRow && std::string(pRow->GetName()) == pszName)
				return pRow;
		}
		return nullptr;
	}
	// The indicator's name is drawn in this font, which is how the tests separate it from the
	// entry's own text.
	HFont SmallFont()
	{
		return qgui::scheme()->GetIScheme(m_pEntry->GetScheme())->GetFont("DefaultVerySmall");
	}

	CImeTestInput m_Input;
	std::unique_ptr<qgui::TextEntry> m_pEntry;
};

TEST_F(CTextEntryImeTest, CompositionIsCutTo255AndDrawnAtTheCursorForThePaintOnly)
{
	// Wide enough for "A", 255 composed characters and "B": 3 + 257 * 8 = 2059 pixels. In a
	// narrower entry the text would scroll and part of it would not be drawn.
	qgui::TextEntry &entry = MakeEntry(0, 100, 2200, 24);
	entry.SetText("AB");
	// Puts the cursor between the two letters, so the composition has text on both sides.
	entry.CursorTextStart();
	entry.CursorRight();
	ASSERT_EQ(entry.GetCursorPos(), 1);

	PostToEntry(new KeyValues("DoCompositionString", "string", std::wstring(300, L'x').c_str()));
	Paint();
	EXPECT_EQ(m_Surface.TextDrawnBy(Entry()), L"A" + std::wstring(255, L'x') + L"B");
	int nUnderlines = 0;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		// An underline is one pixel tall, at row 22 of the 24, and there is one per composed
		// character. That makes their number a second check of the cut from 300 to 255.
		if (call.m_hPanel == Entry() && call.m_n[1] == 22 && call.m_n[3] == 23 && call.m_Color == TEXT_COLOR)
		{
			EXPECT_EQ(call.m_n[2] - call.m_n[0], qguitest::CControlsSurface::CHAR_WIDE);
			++nUnderlines;
		}
	}
	EXPECT_EQ(nUnderlines, 255);

	wchar_t text[16] = {};
	entry.GetText(text, sizeof(text));
	EXPECT_STREQ(text, L"AB") << "the composition is not part of the text";
	EXPECT_EQ(entry.GetCursorPos(), 1) << "the cursor is restored";

	// An empty string ends the composition; nothing of it may remain in the next paint.
	PostToEntry(new KeyValues("DoCompositionString", "string", L""));
	Paint();
	EXPECT_EQ(m_Surface.TextDrawnBy(Entry()), L"AB");
}

TEST_F(CTextEntryImeTest, TheSelectionAndTheLineBreaksKeepTheirCharactersAroundTheComposition)
{
	qgui::TextEntry &entry = MakeEntry(0, 100, 200, 60);
	entry.SetMultiline(true);
	entry.SetText("ab\ncd");
	RunFrame();
	// Called with true it leaves the cursor at 0, so the composition is drawn in front of the
	// selected text and shifts the first line only.
	entry.SelectAll(true);
	ASSERT_EQ(entry.GetCursorPos(), 0);
	PostToEntry(new KeyValues("DoCompositionString", "string", L"xy"));
	Paint();
	// Each selected character gets a cell as tall as a line.
	std::vector<int> cells;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		// A selection cell is told from other fills by its height, one line. The two composed
		// characters are not selected and the line feed has no cell, so four are expected.
		if (call.m_hPanel == Entry() && call.m_n[3] - call.m_n[1] == qguitest::CControlsSurface::FONT_TALL + 1)
			cells.push_back(call.m_n[0]);
	}
	const int charWide = qguitest::CControlsSurface::CHAR_WIDE;
	// "xy" occupies slots 0 and 1 of the first line, which moves a and b to slots 2 and 3. c and d
	// keep slots 0 and 1 on the second line.
	EXPECT_EQ(cells, (std::vector<int>{3 + 2 * charWide, 3 + 3 * charWide, 3, 3 + charWide}))
		<< "a, b after the composition, then c, d on the next line";
	// Maps each character to the y it was drawn at. If the break kept its index in the text
	// instead of its character, b would land on another row.
	std::map<wchar_t, int> rowOf;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
	{
		if (call.m_hPanel == Entry())
			rowOf[call.m_Text[0]] = call.m_n[1];
	}
	EXPECT_EQ(rowOf[L'x'], rowOf[L'a']);
	EXPECT_EQ(rowOf[L'b'], rowOf[L'a']) << "the break stays after b";
	EXPECT_GT(rowOf[L'c'], rowOf[L'a']);
	int x0 = 0, x1 = 0;
	ASSERT_TRUE(entry.GetSelectedRange(x0, x1));
	// The five characters are a, b, the line feed, c and d, without the two composed ones.
	EXPECT_EQ(std::make_pair(x0, x1), std::make_pair(0, 5)) << "restored after the paint";
}

TEST_F(CTextEntryImeTest, ComposedCharactersFollowTheEntrysTextSettings)
{
	struct Case
	{
		bool m_bHidden;
		bool m_bEnabled;
		std::wstring m_Drawn;
	};
	// With hidden text the composed characters turn into "*" like the rest. A disabled entry still
	// shows the composition.
	const Case cases[] = {
		{false, true, L"ABxy"},
		{true, true, L"****"},
		{false, false, L"ABxy"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "hidden " << c.m_bHidden << " enabled " << c.m_bEnabled);
		// With a width of zero for "x", the distance between the last two characters shows which
		// character was measured.
		m_Surface.m_ZeroWidthChars = L"x";
		qgui::TextEntry &entry = MakeEntry(0, 100, 200, 24);
		entry.SetText("AB");
		entry.CursorTextEnd();
		entry.SetTextHidden(c.m_bHidden);
		entry.SetEnabled(c.m_bEnabled);
		PostToEntry(new KeyValues("DoCompositionString", "string", L"xy"));
		Paint();
		std::vector<qguitest::SurfaceCall_t> chars;
		std::wstring drawn;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			if (call.m_hPanel == Entry())
			{
				chars.push_back(call);
				drawn += call.m_Text;
			}
		}
		EXPECT_EQ(drawn, c.m_Drawn);
		ASSERT_EQ(chars.size(), 4u);
		EXPECT_EQ(chars[2].m_Color, chars[0].m_Color) << "the paint's text colour";
		EXPECT_EQ(chars[3].m_Color, chars[0].m_Color);
		// Hidden, "x" is measured as the "*" it shows.
		EXPECT_EQ(chars[3].m_n[0] - chars[2].m_n[0], c.m_bHidden ? qguitest::CControlsSurface::CHAR_WIDE : 0);
	}
}

TEST_F(CTextEntryImeTest, AClickFindsTheCharacterAfterALeftIndicatorOnEveryLine)
{
	m_Input.m_ShortName = L"DE";
	qgui::TextEntry &entry = MakeEntry(0, 100, 200, 60);
	entry.SetMultiline(true);
	entry.SetLanguageIndicatorLeft(true);
	entry.SetText("ab\ncd");
	// The frames run here give the entry its focus and its indicator before positions are looked
	// up.
	Focus();
	Paint();
	const int indicatorWide = 2 * qguitest::CControlsSurface::CHAR_WIDE + 4;
	// Left margin 3, indicator 2 * 8 + 4 = 20, one character of 8 and one pixel more: 32, just
	// inside the second slot. Without the indicator's offset this would be several characters
	// further on.
	const int slotOneX = 3 + indicatorWide + qguitest::CControlsSurface::CHAR_WIDE + 1;
	const int lineTall = qguitest::CControlsSurface::FONT_TALL + 1;
	EXPECT_EQ(entry.PixelToCursorSpace(slotOneX, 5), 1);
	// The second line starts at index 3, after "ab" and its line feed, so its slot 1 is 4. The
	// indicator's room applies to this line too, although the box is drawn only once.
	EXPECT_EQ(entry.PixelToCursorSpace(slotOneX, 5 + lineTall), 4);
}

TEST_F(CTextEntryImeTest, HighlightedCompositionFillsEachCellAndDrawsInTheBackgroundColour)
{
	m_Input.m_bHighlighted = true;
	qgui::TextEntry &entry = MakeEntry(20, 100, 200, 24);
	entry.SetText("AB");
	entry.CursorTextEnd();
	Focus();
	PostToEntry(new KeyValues("DoCompositionString", "string", L"xy"));
	// Positions reported by earlier frames are dropped, so the last one below comes from the paint
	// under test.
	m_Input.m_vecCompositionPos.clear();
	Paint();

	std::vector<qguitest::SurfaceCall_t> cells;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		// A highlighted cell spans the entry's full height, 0 to 24, unlike the one-pixel
		// underline of a composition that is not highlighted.
		if (call.m_hPanel == Entry() && call.m_n[1] == 0 && call.m_n[3] == 24 && call.m_Color == TEXT_COLOR)
			cells.push_back(call);
	}
	ASSERT_EQ(cells.size(), 2u);
	EXPECT_EQ(cells[1].m_n[0] - cells[0].m_n[0], qguitest::CControlsSurface::CHAR_WIDE);
	std::wstring composedInBack;
	for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
	{
		// Text colour fills the cell, so the character in it has to use the background colour to
		// be seen. "A" and "B" must not turn up here.
		if (call.m_hPanel == Entry() && call.m_strOp == "Char" && call.m_Color == BACK_COLOR)
			composedInBack += call.m_Text;
	}
	EXPECT_EQ(composedInBack, L"xy");

	// The cursor stands after the composition: 3 + four characters from the entry's left.
	ASSERT_FALSE(m_Input.m_vecCompositionPos.empty());
	// The position is in screen coordinates: 20 + 3 + 4 * 8 = 55, counting "AB" and "xy". The
	// entry's own cursor stays at 2, since the composition is never part of its text.
	EXPECT_EQ(m_Input.m_vecCompositionPos.back().first, 20 + 3 + 4 * qguitest::CControlsSurface::CHAR_WIDE);
	EXPECT_GE(m_Input.m_vecCompositionPos.back().second, 100);
	EXPECT_LT(m_Input.m_vecCompositionPos.back().second, 124);
	EXPECT_EQ(entry.GetCursorPos(), 2);
}

TEST_F(CTextEntryImeTest, TheCandidatePageHoldsTheSelectedCandidateAndItsRowsAreNumbered)
{
	struct Case
	{
		int m_nCount;
		int m_nSelected;
		int m_nPageStart;
		bool m_bStartsAtOne;
		std::vector<int> m_ExpectedPageStartSets;
		std::vector<std::wstring> m_ExpectedLabels;
		int m_nHighlightedRow;
	};
	// Pages are multiples of the page size, 9. Candidate 12 is on the page from 12 / 9 * 9 = 9, in
	// row 12 - 9 = 3. With the page start already at 9 nothing is set, and 14 candidates leave
	// five rows there. The numbering begins at 1 or 0 on each page.
	const Case cases[] = {
		{20, 12, 0, true, {9},
		 {L"1 c9", L"2 c10", L"3 c11", L"4 c12", L"5 c13", L"6 c14", L"7 c15", L"8 c16", L"9 c17"}, 3},
		{20, 12, 0, false, {9},
		 {L"0 c9", L"1 c10", L"2 c11", L"3 c12", L"4 c13", L"5 c14", L"6 c15", L"7 c16", L"8 c17"}, 3},
		{14, 12, 9, true, {}, {L"1 c9", L"2 c10", L"3 c11", L"4 c12", L"5 c13"}, 3},
		{4, 2, 0, true, {}, {L"1 c0", L"2 c1", L"3 c2", L"4 c3"}, 2},
		{0, -1, 0, true, {}, {}, -1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nCount * 100 + c.m_nSelected);
		m_Input.SetCandidates(c.m_nCount);
		m_Input.m_nSelected = c.m_nSelected;
		m_Input.m_nPageStart = c.m_nPageStart;
		m_Input.m_bStartsAtOne = c.m_bStartsAtOne;
		m_Input.m_nPageStartSets.clear();
		MakeEntry(10, 10, 200, 24);
		PostToEntry(new KeyValues("DoShowIMECandidates"));
		// An empty log means the entry found the page right and left it alone.
		EXPECT_EQ(m_Input.m_nPageStartSets, c.m_ExpectedPageStartSets);
		qgui::Menu *pMenu = CandidateMenu();
		if (c.m_ExpectedLabels.empty())
		{
			EXPECT_EQ(pMenu, nullptr) << "no candidates, no menu";
			continue;
		}
		ASSERT_NE(pMenu, nullptr);
		EXPECT_EQ(CandidateLabels(*pMenu), c.m_ExpectedLabels);
		// The row is turned into an item ID, as the menu reports its highlighted item by ID.
		EXPECT_EQ(pMenu->GetCurrentlyHighlightedItem(), pMenu->GetMenuID(c.m_nHighlightedRow));
		EXPECT_TRUE(pMenu->IsVisible());
		// The menu may not take the keyboard, so that typing goes on in the entry while it is
		// open.
		EXPECT_FALSE(pMenu->IsKeyBoardInputEnabled());
		for (qgui::MenuItem *pRow : RowsOf(*pMenu))
			EXPECT_STREQ(pRow->GetName(), "Candidate");
	}
}

TEST_F(CTextEntryImeTest, TheCandidateMenuOpensBelowTheCursorOrAboveAndLeftWhereTheScreenEnds)
{
	struct Case
	{
		int m_nX, m_nY;
		bool m_bAbove, m_bLeft;
	};
	// The entries at x 620 and y 440 leave too little room to the right or below, and the last
	// case combines both.
	for (const Case &c : {Case{10, 10, false, false}, Case{10, 440, true, false}, Case{620, 10, false, true},
						  Case{620, 440, true, true}})
	{
		SCOPED_TRACE(c.m_nX * 1000 + c.m_nY);
		m_Input.SetCandidates(5);
		MakeEntry(c.m_nX, c.m_nY, 20, 24);
		PostToEntry(new KeyValues("DoShowIMECandidates"));
		qgui::Menu *pMenu = CandidateMenu();
		ASSERT_NE(pMenu, nullptr);
		int x = 0, y = 0, wide = 0, tall = 0;
		pMenu->GetBounds(x, y, wide, tall);
		ASSERT_GT(wide, 0);
		ASSERT_GT(tall, 0);
		// The entry is empty, so its cursor is at the left margin, 3 pixels in.
		const int cursorX = c.m_nX + 3;
		EXPECT_EQ(x, c.m_bLeft ? cursorX - wide : cursorX);
		// Below, the menu starts at the entry's bottom edge. Above, it ends at the entry's top:
		// for y 440 that is 464 - 24 = 440, so the entry stays uncovered either way.
		EXPECT_EQ(y, c.m_bAbove ? c.m_nY + 24 - tall - 24 : c.m_nY + 24);
	}
}

TEST_F(CTextEntryImeTest, AnUpdateRefreshesThePageRebuildsForANewPageSizeAndHidesWithoutCandidates)
{
	m_Input.SetCandidates(20);
	m_Input.m_nSelected = 12;
	MakeEntry(10, 10, 200, 24);
	PostToEntry(new KeyValues("DoUpdateIMECandidates"));
	EXPECT_EQ(CandidateMenu(), nullptr) << "nothing to update before the menu is shown";

	PostToEntry(new KeyValues("DoShowIMECandidates"));
	qgui::Menu *pMenu = CandidateMenu();
	ASSERT_NE(pMenu, nullptr);
	// 15 is still on the page from 9 to 17, so the menu object can be kept. Its row is 15 - 9 = 6,
	// and candidate 10 is row 1.
	m_Input.m_nSelected = 15;
	m_Input.m_CandidateTexts[10] = L"new";
	PostToEntry(new KeyValues("DoUpdateIMECandidates"));
	ASSERT_EQ(CandidateMenu(), pMenu) << "the same page is refreshed in place";
	EXPECT_EQ(CandidateLabels(*pMenu)[1], L"2 new");
	EXPECT_EQ(pMenu->GetCurrentlyHighlightedItem(), pMenu->GetMenuID(6));

	// Candidates 0 to 12 remain, of which 9 to 12 are on the page. The menu keeps its nine rows
	// and hides the five left over.
	m_Input.SetCandidates(13);
	PostToEntry(new KeyValues("DoUpdateIMECandidates"));
	std::vector<qgui::MenuItem *> rows = RowsOf(*pMenu);
	ASSERT_EQ(rows.size(), 9u);
	for (std::size_t row = 0; row < rows.size(); ++row)
		EXPECT_EQ(rows[row]->IsVisible(), row < 4) << row;

	// Another page size needs another number of rows, so the menu is built anew. Pointers to the
	// old menu and its rows must not be used after this update, which is why the menu is looked up
	// again.
	m_Input.m_nPageSize = 5;
	m_Input.m_nSelected = 4;
	PostToEntry(new KeyValues("DoUpdateIMECandidates"));
	pMenu = CandidateMenu();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(CandidateLabels(*pMenu), (std::vector<std::wstring>{L"1 c0", L"2 c1", L"3 c2", L"4 c3", L"5 c4"}))
		<< "rebuilt for the new page size, on the page of the selected candidate";
	EXPECT_EQ(pMenu->GetCurrentlyHighlightedItem(), pMenu->GetMenuID(4));

	// An empty list removes the menu instead of leaving an empty one open.
	m_Input.SetCandidates(0);
	PostToEntry(new KeyValues("DoUpdateIMECandidates"));
	RunFrame();
	EXPECT_EQ(CandidateMenu(), nullptr);
}

TEST_F(CTextEntryImeTest, HidingOrLosingTheFocusDeletesTheCandidateMenuAndTheComposition)
{
	m_Input.SetCandidates(3);
	qgui::TextEntry &entry = MakeEntry(10, 10, 200, 24);
	entry.SetText("AB");
	PostToEntry(new KeyValues("DoShowIMECandidates"));
	ASSERT_NE(CandidateMenu(), nullptr);
	PostToEntry(new KeyValues("DoHideIMECandidates"));
	RunFrame();
	EXPECT_EQ(CandidateMenu(), nullptr);

	// The entry needs the focus first, so that clearing it below is a real loss of focus.
	Focus();
	PostToEntry(new KeyValues("DoShowIMECandidates"));
	PostToEntry(new KeyValues("DoCompositionString", "string", L"xyz"));
	ASSERT_NE(CandidateMenu(), nullptr);
	SetKeyFocus(0);
	RunFrame();
	EXPECT_EQ(CandidateMenu(), nullptr);
	Paint();
	// Only the composed characters are looked for; the text "AB" may still be drawn.
	EXPECT_EQ(m_Surface.TextDrawnBy(Entry()).find(L"xyz"), std::wstring::npos);
}

TEST_F(CTextEntryImeTest, TheLanguageIndicatorShowsEveryLanguageButEnglish)
{
	struct Case
	{
		const wchar_t *m_pwszShortName;
		bool m_bUnicode;
		bool m_bShown;
	};
	// English is recognised in any letter case. An empty name shows nothing, and neither does an
	// entry that is not in Unicode mode, whatever the language.
	for (const Case &c : {Case{L"en", true, false}, Case{L"EN", true, false}, Case{L"eN", true, false},
						  Case{L"", true, false}, Case{L"DE", false, false}, Case{L"DE", true, true},
						  Case{L"de", true, true}})
	{
		// Narrows the name one character at a time for the trace, which is fine for these ASCII
		// names.
		SCOPED_TRACE(std::string(c.m_pwszShortName, c.m_pwszShortName + std::wcslen(c.m_pwszShortName)) +
					 (c.m_bUnicode ? " unicode" : ""));
		m_Input.m_ShortName = c.m_pwszShortName;
		qgui::TextEntry &entry = MakeEntry(10, 10, 200, 24, c.m_bUnicode);
		entry.SetLanguageIndicatorLeft(true);
		entry.SetText("A");
		Focus();
		Paint();

		// The box: the name's two characters and 4 pixels, less 2.
		const int indicatorWide = 2 * qguitest::CControlsSurface::CHAR_WIDE + 4;
		int nBoxes = 0;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			// The comparison adds 1 for a matching fill, so a box drawn twice would be noticed as
			// well.
			nBoxes += call.m_hPanel == Entry() && call.m_n[0] == 0 && call.m_n[1] == 2 &&
					  call.m_n[2] == indicatorWide - 2 && call.m_n[3] == 22 && call.m_Color == TEXT_COLOR;
		}
		EXPECT_EQ(nBoxes, c.m_bShown ? 1 : 0);
		std::wstring name;
		int firstX = -1;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			// Keeps just the indicator's characters; the entry's text is drawn in another font.
			if (call.m_hPanel != Entry() || call.m_n[2] != static_cast<int>(SmallFont()))
				continue;
			EXPECT_EQ(call.m_Color, BACK_COLOR) << "the background colour made opaque";
			if (firstX < 0)
				firstX = call.m_n[0];
			name += call.m_Text;
		}
		EXPECT_EQ(name, c.m_bShown ? std::wstring(c.m_pwszShortName) : L"");
		if (c.m_bShown)
		{
			EXPECT_EQ(firstX, 1);
		}
		// The text makes room for an indicator at the left.
		for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_hPanel == Entry() && call.m_Text == L"A")
			{
				// "A" is drawn at 3 without the indicator and at 3 + 20 = 23 with it.
				EXPECT_EQ(call.m_n[0], 3 + (c.m_bShown ? indicatorWide : 0));
			}
		}
	}
}

TEST_F(CTextEntryImeTest, TheIndicatorAtTheRightIsDrawnOnlyWithTheFocus)
{
	m_Input.m_ShortName = L"DE";
	qgui::TextEntry &entry = MakeEntry(10, 10, 200, 24);
	entry.SetText("A");
	const auto boxes = [this]() {
		std::vector<qguitest::SurfaceCall_t> found;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			// No x is compared, because the place of the box at the right is what the test
			// examines. Rows and colour are enough to find it.
			if (call.m_hPanel == Entry() && call.m_n[1] == 2 && call.m_n[3] == 22 && call.m_Color == TEXT_COLOR)
				found.push_back(call);
		}
		return found;
	};
	Paint();
	EXPECT_TRUE(boxes().empty()) << "not focused";
	Focus();
	Paint();
	const std::vector<qguitest::SurfaceCall_t> shown = boxes();
	ASSERT_EQ(shown.size(), 1u);
	// The same size as the box at the left: 2 * 8 + 4, less 2, is 18 pixels.
	EXPECT_EQ(shown[0].m_n[2] - shown[0].m_n[0], 2 * qguitest::CControlsSurface::CHAR_WIDE + 2);
	EXPECT_GT(shown[0].m_n[0], 100) << "at the right end of the text area";
	EXPECT_LE(shown[0].m_n[2], 200);
}

TEST_F(CTextEntryImeTest, ControlUpOrDownTogglesBetweenTheDefaultAndTheSavedLanguage)
{
	struct Case
	{
		bool m_bUnicode;
		int m_hCurrentAtStart;
		std::vector<KeyCode_t> m_Keys;
		std::vector<int> m_ExpectedActivations;
	};
	// Up and Down do the same thing. Starting from 2 with default 1, the first press saves 2 and
	// activates 1, the second goes back to 2 and the third to 1. Starting at the default with
	// nothing else saved, it activates 1 again. Without Unicode mode the keys do nothing here.
	const Case cases[] = {
		{true, 2, {KEY_UP, KEY_DOWN, KEY_UP}, {1, 2, 1}},
		{true, 1, {KEY_DOWN}, {1}},
		{false, 2, {KEY_UP, KEY_DOWN}, {}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_ExpectedActivations.size());
		m_Input.m_hDefault = 1;
		m_Input.m_hCurrent = c.m_hCurrentAtStart;
		m_Input.m_Activated.clear();
		// A new entry per case; the second case expects 1, so the language saved in the first must
		// not carry over.
		MakeEntry(10, 10, 200, 24, c.m_bUnicode);
		Focus();
		for (KeyCode_t key : c.m_Keys)
			PressWithControl(key);
		EXPECT_EQ(m_Input.m_Activated, c.m_ExpectedActivations);
	}
}

TEST_F(CTextEntryImeTest, ControlPageUpAndPageDownStepTheInputLanguage)
{
	MakeEntry(10, 10, 200, 24);
	Focus();
	// Two steps one way and one the other, so that keys swapped by mistake would give different
	// counts.
	PressWithControl(KEY_PAGE_UP);
	PressWithControl(KEY_PAGE_UP);
	PressWithControl(KEY_PAGE_DOWN);
	EXPECT_EQ(m_Input.m_nNextSteps, 2);
	EXPECT_EQ(m_Input.m_nPreviousSteps, 1);
}

TEST_F(CTextEntryImeTest, TheChosenLanguageAndModesReachTheInputMethod)
{
	MakeEntry(10, 10, 200, 24);
	// Three different handles show that no message ends up in the wrong setter.
	PostToEntry(new KeyValues("DoLanguageChanged", "handle", 5));
	PostToEntry(new KeyValues("DoConversionModeChanged", "handle", 6));
	PostToEntry(new KeyValues("DoSentenceModeChanged", "handle", 7));
	EXPECT_EQ(m_Input.m_Activated, std::vector<int>{5});
	EXPECT_EQ(m_Input.m_ConversionSet, std::vector<int>{6});
	EXPECT_EQ(m_Input.m_SentenceSet, std::vector<int>{7});
}

TEST_F(CTextEntryImeTest, TheEditMenuGetsACascadeForEachListThatIsNotEmpty)
{
	// Gives one of the two mode tokens a translation; the other is left without one on purpose.
	GuiLocalize().AddString("ImeTest_Katakana", L"Katakana", "imetest");
	struct Case
	{
		bool m_bUnicode;
		bool m_bLanguages;
		bool m_bModes;
	};
	for (const Case &c : {Case{true, false, false}, Case{true, true, false}, Case{true, true, true},
						  Case{false, true, true}})
	{
		SCOPED_TRACE(std::to_string(c.m_bUnicode) + std::to_string(c.m_bLanguages) + std::to_string(c.m_bModes));
		// The lists and logs live in the fixture's input and would otherwise carry over from the
		// case before. m_SentenceModes is never filled, so its row must be missing throughout.
		m_Input.m_Languages.clear();
		m_Input.m_ConversionModes.clear();
		m_Input.m_Activated.clear();
		m_Input.m_ConversionSet.clear();
		if (c.m_bLanguages)
			m_Input.m_Languages = {Language(L"English", 1, true), Language(L"Deutsch", 2, false)};
		if (c.m_bModes)
			m_Input.m_ConversionModes = {Mode(L"#ImeTest_Katakana", 5, false), Mode(L"#ImeTest_Unknown", 6, true)};
		MakeEntry(10, 10, 200, 24, c.m_bUnicode);
		// 50, 20 lies inside the entry, which covers 10 to 210 across and 10 to 34 down.
		GuiInput().InternalCursorMoved(50, 20);
		GuiInput().InternalMousePressed(MOUSE_RIGHT);
		GuiInput().InternalMouseReleased(MOUSE_RIGHT);
		RunFrame();
		auto *pEditMenu = dynamic_cast<qgui::Menu *>(m_pEntry->FindChildByName("EditMenu"));
		ASSERT_NE(pEditMenu, nullptr);
		EXPECT_EQ(FindRowNamed(*pEditMenu, "SentenceMode"), nullptr) << "no sentence modes";

		qgui::MenuItem *pLanguageRow = FindRowNamed(*pEditMenu, "Language");
		// The row must exist exactly when the entry is in Unicode mode and the list has records.
		// As an ASSERT it also stops the test before a null row could be used.
		ASSERT_EQ(pLanguageRow != nullptr, c.m_bUnicode && c.m_bLanguages);
		if (pLanguageRow)
		{
			ASSERT_TRUE(pLanguageRow->HasMenu());
			qgui::Menu &languages = *pLanguageRow->GetMenu();
			EXPECT_STREQ(languages.GetName(), "LanguageMenu");
			EXPECT_EQ(CandidateLabels(languages), (std::vector<std::wstring>{L"English", L"Deutsch"}));
			const std::vector<qgui::MenuItem *> rows = RowsOf(languages);
			ASSERT_EQ(rows.size(), 2u);
			EXPECT_STREQ(rows[0]->GetName(), "Language");
			EXPECT_TRUE(rows[0]->IsCheckable());
			// The check marks follow m_bActive: "English" was added as active and "Deutsch" was
			// not.
			EXPECT_TRUE(rows[0]->IsChecked());
			EXPECT_FALSE(rows[1]->IsChecked());
			// Choosing the second row sends its record's handle, 2, and not its position in the
			// menu.
			rows[1]->FireActionSignal();
			RunFrame();
			EXPECT_EQ(m_Input.m_Activated, std::vector<int>{2});
		}

		qgui::MenuItem *pModeRow = FindRowNamed(*pEditMenu, "ConversionMode");
		ASSERT_EQ(pModeRow != nullptr, c.m_bUnicode && c.m_bModes);
		if (pModeRow)
		{
			ASSERT_TRUE(pModeRow->HasMenu());
			qgui::Menu &modes = *pModeRow->GetMenu();
			EXPECT_STREQ(modes.GetName(), "ConversionModeMenu");
			EXPECT_EQ(CandidateLabels(modes), (std::vector<std::wstring>{L"Katakana", L"#ImeTest_Unknown"}))
				<< "a known token is localised, an unknown one shown as it stands";
			const std::vector<qgui::MenuItem *> rows = RowsOf(modes);
			ASSERT_EQ(rows.size(), 2u);
			EXPECT_FALSE(rows[0]->IsChecked());
			EXPECT_TRUE(rows[1]->IsChecked());
			// Fires the row that is not checked, so the logged 5 comes from this choice and not
			// from the active mode, 6.
			rows[0]->FireActionSignal();
			RunFrame();
			EXPECT_EQ(m_Input.m_ConversionSet, std::vector<int>{5});
		}
	}
}
} // namespace imetest
