// The combo box driven through the host's input: choosing rows and the
// "TextChanged" it sends, "#token" texts, the arrow keys and type-ahead of a
// read-only field, presses on editable and read-only fields, the disabled look
// of its arrow, where the list opens, long wide row texts and the "items"
// resource key.
#include "menufixtures.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqgui.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/combobox.h"
#include "qgui2/controls/comboboxbutton.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"
#include "qstdlib/strtools.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace comboboxtest
{
// A combo box that keeps every text its "SetText" handling was given and
// counts the closings of its list it handled.
class CTextKeepingComboBox : public qgui::ComboBox
{
public:
	CTextKeepingComboBox(const char *pszName, bool bAllowEdit) : qgui::ComboBox(nullptr, pszName, 5, bAllowEdit) {}

	// The text is noted before the base class handles it, and a null text is kept as an empty one
	// because a wstring cannot be built from null.
	void OnSetText(const wchar_t *pwszText) override
	{
		m_SetTexts.emplace_back(pwszText ? pwszText : L"");
		qgui::ComboBox::OnSetText(pwszText);
	}
	// Counts handled closings and not requests to close, so a close handled twice would show as an
	// extra one.
	void OnMenuClose() override
	{
		++m_nMenuCloses;
		qgui::ComboBox::OnMenuClose();
	}

	std::vector<std::wstring> m_SetTexts;
	int m_nMenuCloses = 0;
};

// The fixture adds a list of announced texts to the settled input helpers. Each combo box reports
// to m_pTarget, whose callback keeps the text of every "TextChanged", while the combo box itself
// notes what its "SetText" handling received. Comparing the two separates setting a text from
// announcing a change.
class CComboBoxTest : public qguitest::CSettledInputTest
{
protected:
	void SetUp() override
	{
		qguitest::CSettledInputTest::SetUp();
		// The base set-up must come first, as the callback is placed on its target panel. A
		// message without a "text" is kept as "(none)", so it fails the comparison and is not
		// lost.
		m_pTarget->m_fnOnMessage = [this](KeyValues &message) {
			if (Q_stricmp(message.GetName(), "TextChanged") == 0)
				m_TextChanges.emplace_back(message.GetWideString("text", L"(none)"));
		};
	}

	// A combo box at (100, 100), 120 by 24, below the root, telling the target.
	std::unique_ptr<CTextKeepingComboBox> MakeComboBox(bool bAllowEdit,
													   const std::vector<const char *> &items = {})
	{
		// Rows are added in the order given and their IDs count from 0, so {"Apple", "Banana"}
		// makes Banana row 1.
		auto pCombo = std::make_unique<CTextKeepingComboBox>("combo", bAllowEdit);
		pCombo->SetParentHandle(Root());
		pCombo->SetBounds(100, 100, 120, 24);
		pCombo->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		for (const char *pszItem : items)
			pCombo->AddItem(pszItem, nullptr);
		RunFrame();
		return pCombo;
	}
	std::wstring FieldText(qgui::ComboBox &combo)
	{
		wchar_t wszText[512];
		// The size is passed in bytes, which is why it is sizeof the array and not 512.
		combo.GetText(wszText, sizeof(wszText));
		return wszText;
	}
	std::wstring RowText(qgui::ComboBox &combo, int itemID)
	{
		wchar_t wszText[512];
		combo.GetItemText(itemID, wszText, sizeof(wszText));
		return wszText;
	}
	// Chooses the row as a click on it does: the row's own message reaches the combo box.
	void Choose(qgui::ComboBox &combo, int itemID)
	{
		// Settling afterwards lets the messages caused by the choice arrive before the test looks
		// at the field or the announcements.
		combo.ActivateItem(itemID);
		Settle();
	}
	void TypeChar(wchar_t ch)
	{
		// The character goes to whatever holds the key focus, so a test has to focus the combo box
		// first.
		GuiInput().InternalKeyTyped(ch);
		Settle();
	}

	// Grows through the whole test unless cleared, so tests that loop over cases empty it for each
	// one.
	std::vector<std::wstring> m_TextChanges;
};

TEST_F(CComboBoxTest, ChoosingARowShowsItAndAnnouncesItsTextOnlyWhenItChanges)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana"});
	pCombo->DoClick();
	RunFrame();
	ASSERT_TRUE(pCombo->IsDropdownVisible());
	Choose(*pCombo, 1);
	EXPECT_EQ(FieldText(*pCombo), L"Banana");
	// Exactly one entry is expected: opening the list and showing the new text must not announce
	// anything more.
	EXPECT_EQ(m_TextChanges, std::vector<std::wstring>{L"Banana"}) << "\"TextChanged\" carries the new \"text\"";
	EXPECT_FALSE(pCombo->IsDropdownVisible());

	pCombo->DoClick();
	RunFrame();
	ASSERT_TRUE(pCombo->IsDropdownVisible());
	EXPECT_EQ(pCombo->GetMenu()->GetCurrentlyHighlightedItem(), 1) << "the shown row is highlighted on opening";
	// Banana is already shown, so this second choice separates choosing a row from changing the
	// text.
	Choose(*pCombo, 1);
	EXPECT_EQ(m_TextChanges.size(), 1u) << "the same row again changes nothing";
	EXPECT_FALSE(pCombo->IsDropdownVisible()) << "but the list still closes";
	EXPECT_EQ(pCombo->GetActiveItem(), 1);
}

TEST_F(CComboBoxTest, ClickingARowOfTheOpenListChoosesItAndHandsTheFocusBackToTheField)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana", "Cherry"});
	MoveTo(120, 110);
	Click();
	ASSERT_TRUE(pCombo->IsDropdownVisible());
	qgui::Menu *pMenu = pCombo->GetMenu();
	int x = 0, y = 0, wide = 0, tall = 0;
	pMenu->GetBounds(x, y, wide, tall);
	// The field starts at y 100 and is 24 tall, so with a gap of one pixel the list begins at 125.
	ASSERT_EQ(y, 100 + 24 + 1) << "the list opens just below the field";
	// The middle of a list of three rows falls on the second one, Banana.
	MoveTo(x + wide / 2, y + tall / 2);
	Click();
	RunFrame();
	EXPECT_FALSE(pCombo->IsDropdownVisible());
	EXPECT_EQ(FieldText(*pCombo), L"Banana");
	EXPECT_EQ(m_TextChanges, std::vector<std::wstring>{L"Banana"});
	// The click landed in the list, so the focus has to come back to the field when the list
	// closes.
	EXPECT_EQ(GuiInput().GetFocus(), pCombo->GetPanelHandle());
	MoveTo(10, 10);
}

TEST_F(CComboBoxTest, AHashTextShowsTheLocalizedTextOfAKnownTokenAndItselfOtherwise)
{
	// The token is registered without the "#", which only marks it as a token in the text that is
	// sent.
	GuiLocalize().AddString("ComboTest_Known", L"Known text", "combotest");
	struct TokenCase_t
	{
		const wchar_t *m_pwszSent;
		const wchar_t *m_pwszShown;
	};
	const TokenCase_t cases[] = {
		{L"#ComboTest_Known", L"Known text"},
		{L"#ComboTest_Missing", L"#ComboTest_Missing"},
		{L"Plain", L"Plain"},
	};
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false);
	for (const TokenCase_t &c : cases)
	{
		// Narrowing character by character is enough for the trace, because the texts in the table
		// are plain ASCII.
		const std::wstring sent = c.m_pwszSent;
		SCOPED_TRACE(testing::Message() << "sent " << std::string(sent.begin(), sent.end()));
		m_TextChanges.clear();
		// The posted message is handed over and handled later, so the test does not destroy it and
		// settles before reading the field.
		GuiUiSystem().PostMessage(pCombo->GetPanelHandle(), new KeyValues("SetText", "text", c.m_pwszSent), 0);
		Settle();
		EXPECT_EQ(FieldText(*pCombo), c.m_pwszShown);
		// The announcement carries the text as shown, so a known token is announced in its
		// localized form and an unknown one with its "#".
		EXPECT_EQ(m_TextChanges, std::vector<std::wstring>{c.m_pwszShown});
	}
}

TEST_F(CComboBoxTest, TheArrowKeysStepThroughTheRowsWithoutWrapping)
{
	// One key press from a given field text. Durian is not among the rows, so there is no row to
	// step from and the keys do nothing.
	struct StepCase_t
	{
		const wchar_t *m_pwszShown;
		KeyCode_t m_Key;
		const wchar_t *m_pwszAfter;
		// The texts the combo box's "SetText" handling then saw.
		std::vector<std::wstring> m_SetTexts;
		// At either end the same row is chosen again: the "SetText" handling still runs twice, but
		// the text stays the same and nothing is announced. From Apple, down gives two "Banana"
		// texts and one announcement.
		size_t m_nTextChanges;
	};
	const StepCase_t cases[] = {
		// The row's own "SetText" comes once more after the choice.
		{L"Apple", KEY_DOWN, L"Banana", {L"Banana", L"Banana"}, 1},
		{L"Cherry", KEY_DOWN, L"Cherry", {L"Cherry", L"Cherry"}, 0},
		{L"Apple", KEY_UP, L"Apple", {L"Apple", L"Apple"}, 0},
		{L"Cherry", KEY_UP, L"Banana", {L"Banana", L"Banana"}, 1},
		{L"Durian", KEY_DOWN, L"Durian", {}, 0},
		{L"Durian", KEY_UP, L"Durian", {}, 0},
	};
	for (const StepCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.m_Key) << " from row text length "
										<< std::wcslen(c.m_pwszShown));
		std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana", "Cherry"});
		// The starting point is set through the field's text alone, without choosing a row.
		pCombo->SetText(c.m_pwszShown);
		// Both records are emptied after the set-up, so the text just set is not counted as an
		// effect of the key.
		pCombo->m_SetTexts.clear();
		m_TextChanges.clear();
		SetKeyFocus(pCombo->GetPanelHandle());
		TypeCode(c.m_Key);
		EXPECT_EQ(FieldText(*pCombo), c.m_pwszAfter);
		EXPECT_EQ(pCombo->m_SetTexts, c.m_SetTexts);
		EXPECT_EQ(m_TextChanges.size(), c.m_nTextChanges);
		EXPECT_FALSE(pCombo->IsDropdownVisible()) << "the keys choose without opening the list";
		// Each case ends by dropping the focus before its combo box is destroyed.
		SetKeyFocus(0);
	}
}

TEST_F(CComboBoxTest, TypeAheadInAReadOnlyFieldTakesTheNextRowWithThatLetter)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana", "Berry", "Cherry"});
	// Starts on row 1, the first of the two rows beginning with "b", so the first letter below has
	// a later match to find.
	Choose(*pCombo, 1);
	ASSERT_EQ(FieldText(*pCombo), L"Banana");
	SetKeyFocus(pCombo->GetPanelHandle());
	struct LetterCase_t
	{
		wchar_t m_Letter;
		const wchar_t *m_pwszAfter;
		int m_nActive;
	};
	// The cases share one combo box and each starts from the row the previous one chose, so their
	// order matters. From Banana, "b" finds Berry in row 2; the capital "B" then shows that case
	// is ignored and wraps round to row 1.
	const LetterCase_t cases[] = {
		{L'b', L"Berry", 2},
		// From the last "b" row the search wraps round to the first.
		{L'B', L"Banana", 1},
		{L'c', L"Cherry", 3},
		{L'a', L"Apple", 0},
		// A letter no other row begins with chooses the active row again.
		{L'z', L"Apple", 0},
	};
	for (const LetterCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "letter " << static_cast<char>(c.m_Letter));
		pCombo->m_SetTexts.clear();
		TypeChar(c.m_Letter);
		EXPECT_EQ(FieldText(*pCombo), c.m_pwszAfter);
		EXPECT_EQ(pCombo->GetActiveItem(), c.m_nActive);
		// As with the arrow keys, a choice passes through the "SetText" handling twice, even when
		// "z" only chooses Apple again.
		EXPECT_EQ(pCombo->m_SetTexts, (std::vector<std::wstring>{c.m_pwszAfter, c.m_pwszAfter}));
	}
	SetKeyFocus(0);
}

TEST_F(CComboBoxTest, AnEditableFieldTakesLettersAsText)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(true, {"Apple", "Banana"});
	SetKeyFocus(pCombo->GetPanelHandle());
	TypeChar(L'b');
	EXPECT_EQ(FieldText(*pCombo), L"b");
	// The letter went straight into the field: no row was chosen, although Banana begins with it.
	EXPECT_TRUE(pCombo->m_SetTexts.empty());
	SetKeyFocus(0);
}

TEST_F(CComboBoxTest, APressOnAReadOnlyFieldOpensTheListWhileAnEditableOneTakesTheCursor)
{
	struct PressCase_t
	{
		bool m_bEditable;
		bool m_bOpensOnField;
	};
	// Both kinds get the same two clicks, first on the field and then on the arrow; only the
	// result of the first differs.
	for (const PressCase_t &c : {PressCase_t{false, true}, PressCase_t{true, false}})
	{
		SCOPED_TRACE(testing::Message() << "editable " << c.m_bEditable);
		std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(c.m_bEditable, {"Apple", "Banana"});
		MoveTo(120, 110);
		Click();
		EXPECT_EQ(pCombo->IsDropdownVisible(), c.m_bOpensOnField);
		if (c.m_bOpensOnField)
		{
			// While the list is open, the arrow stays armed although the press was on the field.
			EXPECT_TRUE(pCombo->GetDropdownButton()->IsArmed());
		}
		else
		{
			EXPECT_EQ(GuiInput().GetFocus(), pCombo->GetPanelHandle()) << "the field takes the focus";
		}
		// The list is closed first, because a click on the arrow of an open list would not show
		// that the arrow opens it.
		pCombo->HideMenu();
		RunFrame();

		// The arrow opens the list in both kinds.
		int x = 0, y = 0, wide = 0, tall = 0;
		pCombo->GetDropdownButton()->GetBounds(x, y, wide, tall);
		// The arrow's bounds are relative to the combo box, so the combo box's own position of
		// (100, 100) is added to reach its centre on the screen.
		MoveTo(100 + x + wide / 2, 100 + y + tall / 2);
		Click();
		EXPECT_TRUE(pCombo->IsDropdownVisible());
		pCombo->HideMenu();
		MoveTo(10, 10);
	}
}

TEST_F(CComboBoxTest, ADisabledComboBoxIgnoresPressesAndDrawsItsArrowWithTheDisabledBackground)
{
	struct EnableCase_t
	{
		bool m_bEnabled;
		Color m_ArrowBackground;
	};
	// The arrow is recognised by its fill colour: 40 for the enabled background and 80 for the
	// disabled one.
	const EnableCase_t cases[] = {
		{true, Color(40, 40, 40, 255)},
		{false, Color(80, 80, 80, 255)},
	};
	for (const EnableCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "enabled " << c.m_bEnabled);
		std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple"});
		pCombo->SetEnabled(c.m_bEnabled);
		RunFrame();
		qgui::ComboBoxButton *pButton = pCombo->GetDropdownButton();
		// Enabling or disabling the combo box has to reach its arrow as well, which is a separate
		// panel.
		EXPECT_EQ(pButton->IsEnabled(), c.m_bEnabled);
		m_Surface.Forget();
		RunFrame();
		bool bPainted = false;
		// The && binds before the |=, so one fill with the right panel and colour is enough,
		// whatever else was painted.
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
			bPainted |= call.m_hPanel == pButton->GetPanelHandle() && call.m_Color == c.m_ArrowBackground;
		EXPECT_TRUE(bPainted);
		EXPECT_EQ(pButton->GetBorder(), nullptr) << "the arrow has no border";

		if (!c.m_bEnabled)
		{
			MoveTo(120, 110);
			// Three attempts are made to open the list: a direct call to the handler, a click on
			// the field and a click on the arrow. The direct call does not depend on the host
			// withholding input from a disabled panel.
			pCombo->OnMousePressed(MOUSE_LEFT);
			Settle();
			EXPECT_FALSE(pCombo->IsDropdownVisible());
			Click();
			int x = 0, y = 0, wide = 0, tall = 0;
			pButton->GetBounds(x, y, wide, tall);
			MoveTo(100 + x + wide / 2, 100 + y + tall / 2);
			Click();
			EXPECT_FALSE(pCombo->IsDropdownVisible());
			MoveTo(10, 10);
		}
	}
}

TEST_F(CComboBoxTest, TheOpenDirectionPlacesTheListAroundTheField)
{
	// The holder at (20, 30) gives the combo box a parent whose corner differs from its own, so
	// opening below the parent cannot be mistaken for opening below the field.
	auto pHolder = std::make_unique<qgui::Panel>(nullptr, "holder");
	pHolder->SetParentHandle(Root());
	pHolder->SetBounds(20, 30, 400, 400);
	struct DirectionCase_t
	{
		int m_nDirection;
		// Where the list's top-left corner goes; -1 for y: its bottom lies one pixel above the field.
		int m_nX;
		int m_nY;
	};
	// The field is at (120, 230) on the screen, 24 tall; the cursor at (300, 150).
	const DirectionCase_t cases[] = {
		{qgui::MENU_OPEN_UP, 120, -1},
		{qgui::MENU_OPEN_DOWN, 120, 230 + 24 + 1},
		{qgui::MENU_OPEN_AT_CURSOR, 301, 151},
		{qgui::MENU_OPEN_DOWN_FROM_PARENT, 20, 30 + 24 + 1},
	};
	for (const DirectionCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "direction " << c.m_nDirection);
		auto pCombo = std::make_unique<CTextKeepingComboBox>("combo", false);
		// The holder is created outside the loop and outlives each combo box it parents.
		pCombo->SetParent(pHolder.get());
		pCombo->SetBounds(100, 200, 120, 24);
		for (const char *pszItem : {"Apple", "Banana", "Cherry"})
			pCombo->AddItem(pszItem, nullptr);
		pCombo->SetOpenDirection(c.m_nDirection);
		// The cursor is placed for every direction, so the other cases also show that they do not
		// follow it.
		MoveTo(300, 150);
		pCombo->DoClick();
		RunFrame();
		ASSERT_TRUE(pCombo->IsDropdownVisible());
		int x = 0, y = 0, wide = 0, tall = 0;
		pCombo->GetMenu()->GetBounds(x, y, wide, tall);
		EXPECT_EQ(x, c.m_nX);
		if (c.m_nY < 0)
		{
			EXPECT_GT(tall, 3 * 16);
			// The top depends on the list's height, so its bottom is checked instead: 230 - 1 =
			// 229. A list 60 tall would start at 169.
			EXPECT_EQ(y + tall, 230 - 1);
		}
		else
		{
			EXPECT_EQ(y, c.m_nY);
		}
		EXPECT_EQ(wide, 120) << "the list is as wide as the field";
		pCombo->HideMenu();
	}
}

TEST_F(CComboBoxTest, ALongWideEntryGetsAShortenedRowLabelButItsMessageKeepsTheWholeText)
{
	// A text to add and the number of its characters that the row's label may keep.
	struct LongCase_t
	{
		std::wstring m_Text;
		size_t m_nLabelChars;
	};
	// The limit counts bytes, not characters: 63 two-byte characters take 126 and a 64th would
	// need 128. The last case fills the limit exactly and must not be cut.
	const LongCase_t cases[] = {
		{std::wstring(200, L'x'), 127},
		// Two bytes a character: 63 whole characters fit in 127 bytes.
		{std::wstring(100, L'\u00e9'), 63},
		{std::wstring(127, L'y'), 127},
	};
	for (const LongCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "length " << c.m_Text.size());
		m_TextChanges.clear();
		std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false);
		const int itemID = pCombo->AddItem(c.m_Text.c_str(), nullptr);
		EXPECT_EQ(RowText(*pCombo, itemID), c.m_Text.substr(0, c.m_nLabelChars));
		Choose(*pCombo, itemID);
		// The field is set from the row's message and not from its label, so all 200 characters of
		// the first case come back.
		EXPECT_EQ(FieldText(*pCombo), c.m_Text);
		EXPECT_EQ(m_TextChanges, std::vector<std::wstring>{c.m_Text});
	}
}

TEST_F(CComboBoxTest, UpdatingARowReplacesItsLabelAndMessageButNotAnInvalidOne)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana"});
	// Row 7 does not exist, so the update must be refused and must not create the row.
	EXPECT_FALSE(pCombo->UpdateItem(7, "Grape", nullptr));
	EXPECT_FALSE(pCombo->IsItemIDValid(7));
	EXPECT_TRUE(pCombo->UpdateItem(1, L"Kiwi", nullptr));
	EXPECT_EQ(RowText(*pCombo, 1), L"Kiwi");
	Choose(*pCombo, 1);
	// Choosing the row shows its message, so this proves that the message was replaced along with
	// the label.
	EXPECT_EQ(FieldText(*pCombo), L"Kiwi");
	EXPECT_EQ(pCombo->GetItemCount(), 2);
}

TEST_F(CComboBoxTest, TheItemsKeyOfAResourceSectionReplacesTheRows)
{
	// Starting editable and with another row makes both effects of the settings visible.
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(true, {"Old"});
	KeyValues *pSettings = new KeyValues("combo");
	ASSERT_TRUE(pSettings->LoadFromBuffer("combo.res", R"("combo"
{
	"editable"	"0"
	"items"	{ "1" "Red" "2" "Green" "3" "Blue" }
})"));
	pCombo->ApplySettings(pSettings);
	pSettings->Destroy();
	// Three rows and not four: the old one is gone. The keys in the resource count from 1, but the
	// row IDs still start at 0.
	ASSERT_EQ(pCombo->GetItemCount(), 3);
	EXPECT_EQ(RowText(*pCombo, 0), L"Red");
	EXPECT_EQ(RowText(*pCombo, 2), L"Blue");
	EXPECT_FALSE(pCombo->IsEditable());
	EXPECT_EQ(FieldText(*pCombo), L"") << "nothing is chosen at load";
}
TEST_F(CComboBoxTest, TheSettingsWriteTheRowsAsItemsThatLoadBackTheSameRows)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Red", "Green", "Blue"});
	EXPECT_NE(std::string(pCombo->GetDescription()).find("items"), std::string::npos);
	KeyValues *pSettings = new KeyValues("combo");
	pCombo->GetSettings(pSettings);
	KeyValues *pItems = pSettings->FindKey("items");
	ASSERT_NE(pItems, nullptr);
	std::vector<std::string> written;
	// Each row is written as a value key, its number as the name and its label as the value.
	for (KeyValues *pItem = pItems->GetFirstValueKey(); pItem; pItem = pItem->GetNextValueKey())
		written.push_back(std::string(pItem->GetName()) + "=" + pItem->GetString());
	EXPECT_EQ(written, (std::vector<std::string>{"1=Red", "2=Green", "3=Blue"}));

	// The copy begins with a different row and the other editable state, so matching rows can only
	// come from the settings.
	std::unique_ptr<CTextKeepingComboBox> pCopy = MakeComboBox(true, {"Old"});
	pCopy->ApplySettings(pSettings);
	ASSERT_EQ(pCopy->GetItemCount(), 3);
	EXPECT_EQ(RowText(*pCopy, 0), L"Red");
	EXPECT_EQ(RowText(*pCopy, 2), L"Blue");

	// The layout editor hands "items" back as text: that keeps the rows.
	pSettings->SetString("items", "");
	pCopy->ApplySettings(pSettings);
	EXPECT_EQ(pCopy->GetItemCount(), 3);
	pSettings->Destroy();
}

TEST_F(CComboBoxTest, SettingTheMenuItHoldsKeepsIt)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana"});
	qgui::Menu *pMenu = pCombo->GetMenu();
	// The combo box is given the very menu it already holds. Treating it as a replacement and
	// deleting the old menu would destroy the rows as well.
	pCombo->SetMenu(pMenu);
	// Settling before the checks gives a deletion that was put off time to show.
	Settle();
	ASSERT_EQ(pCombo->GetMenu(), pMenu);
	EXPECT_EQ(pCombo->GetItemCount(), 2);
	// The kept menu must still work, not just be the same pointer, so the list is opened once
	// more.
	pCombo->DoClick();
	RunFrame();
	EXPECT_TRUE(pCombo->IsDropdownVisible());
}

TEST_F(CComboBoxTest, AMenuDeletedByItsOwnerReadsAsNone)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana"});
	qgui::Menu *pOther = new qgui::Menu(nullptr, "other");
	// The combo box now refers to a menu that the test itself deletes below.
	pCombo->SetMenu(pOther);
	Settle();
	delete pOther;
	EXPECT_EQ(pCombo->GetMenu(), nullptr);
	EXPECT_EQ(pCombo->GetItemCount(), 0);
	// With no menu to hold the row, adding one reports -1 in place of an ID.
	EXPECT_EQ(pCombo->AddItem("Cherry", nullptr), -1);
	// A click and an arrow key both normally use the menu, so neither may reach for the deleted
	// one.
	pCombo->DoClick();
	TypeCode(KEY_DOWN);
	RunFrame();
	EXPECT_FALSE(pCombo->IsDropdownVisible());
}

// The list is closed in three ways on the same combo box, and the count runs on through 1, 2 and
// 3, so a close that is handled twice shows up at its own step.
TEST_F(CComboBoxTest, EachCloseOfTheListIsHandledOnce)
{
	std::unique_ptr<CTextKeepingComboBox> pCombo = MakeComboBox(false, {"Apple", "Banana"});
	// A separate panel is needed to take the focus away from the combo box and its list.
	guitest::CRecordingPanel *pElsewhere = new guitest::CRecordingPanel("elsewhere", Root(), 0, 0, 10, 10);
	pCombo->DoClick();
	RunFrame();
	ASSERT_TRUE(pCombo->IsDropdownVisible());
	SetKeyFocus(pElsewhere->GetPanelHandle());
	Settle();
	EXPECT_FALSE(pCombo->IsDropdownVisible());
	EXPECT_EQ(pCombo->m_nMenuCloses, 1) << "losing the focus";

	pCombo->DoClick();
	RunFrame();
	// The list is open at this point, so the second DoClick closes it.
	pCombo->DoClick();
	Settle();
	EXPECT_EQ(pCombo->m_nMenuCloses, 2) << "a second click";

	pCombo->DoClick();
	RunFrame();
	Choose(*pCombo, 1);
	EXPECT_FALSE(pCombo->IsDropdownVisible());
	EXPECT_EQ(pCombo->m_nMenuCloses, 3) << "choosing a row";
	SetKeyFocus(0);
}
} // namespace comboboxtest
