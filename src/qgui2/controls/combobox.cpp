/*
 * Couples a text field with a drop-down menu whose rows, when added here, carry a "SetText"
 * message that writes their text into the field. DoClick lays out, places and shows the menu;
 * HideMenu hides it, and OnMenuClose settles where the focus goes. Row choices, arrow keys and
 * type-ahead meet in OnSetText, which announces a text only if it differs from the one shown. The
 * menu is held by a reference that can turn null, so methods fetch it afresh through DropDown.
 * m_bItemSelected carries a choice over to the closing of the list.
 */
#include "qgui2/controls/combobox.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/qguicursors.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/comboboxbutton.h"
#include "qgui2/controls/menu.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace qgui
{
namespace comboboximpl
{
// Bytes of a row label made from a wide entry text, terminator included.
constexpr int COMBO_ROW_LABEL_BYTES = 128;
// Characters of the field's text compared with the row texts (and their buffer).
constexpr int COMBO_COMPARE_CHARS = 255;
// Characters of a row text read to be shown or compared when the list opens.
constexpr int COMBO_ROW_TEXT_CHARS = 256;
// Bytes of a localisation token taken from a "#" text, terminator included.
constexpr int COMBO_TOKEN_BYTES = 256;
// Bytes of a row text written back as a resource value, terminator included.
constexpr int COMBO_ITEM_VALUE_BYTES = COMBO_ROW_TEXT_CHARS * 4;
// Bytes of the resource description.
constexpr int COMBO_DESCRIPTION_BYTES = 1024;

// Builds the message stored with a row; the message map routes its "text" to OnSetText. A null
// text is sent as an empty one, so the row then clears the field.
KeyValues *MakeSetTextMessage(const wchar_t *pwszText)
{
	KeyValues *pMessage = new KeyValues("SetText");
	pMessage->SetWideString("text", pwszText ? pwszText : L"");
	return pMessage;
}

KeyValues *MakeSetTextMessage(const char *pszText)
{
	KeyValues *pMessage = new KeyValues("SetText");
	pMessage->SetString("text", pszText ? pszText : "");
	return pMessage;
}
} // namespace comboboximpl

ComboBox::ComboBox(Panel *pParent, const char *pszName, int numLines, bool bAllowEdit)
	: TextEntry(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("ComboBox", "TextEntry");
		pMap->m_Entries.push_back(PanelMessage("ActivateItem", &ComboBox::ActivateItem, "itemID"));
		pMap->m_Entries.push_back(PanelMessage("MenuClose", &ComboBox::OnMenuClose));
		pMap->m_Entries.push_back(PanelMessage("MenuItemSelected", &ComboBox::OnMenuItemSelected));
		pMap->m_Entries.push_back(PanelMessage("SetText", &ComboBox::OnSetText, "text"));
		RegisterPanelAnimationMap("ComboBox", "TextEntry");
		return true;
	}();
	(void)s_bRegistered;

	SetEditable(bAllowEdit);
	SetHorizontalScrolling(false);

	Menu *pDropDown = new Menu(this, nullptr);
	pDropDown->AddActionSignalTarget(this);
	m_DropDown = pDropDown;

	m_pButton = new ComboBoxButton(this, nullptr, "u");
	// Comes back to OnCommand, which opens or closes the list.
	m_pButton->SetCommand("ButtonClicked");
	m_pButton->AddActionSignalTarget(this);

	// Has to come after the menu is made: without a menu the call returns and the line count is
	// lost.
	SetNumberOfEditLines(numLines);
}

ComboBox::~ComboBox()
{
	// If the menu was already deleted elsewhere, the reference gives null and the delete does
	// nothing.
	delete DropDown();
	m_DropDown = nullptr;
	delete m_pButton;
	m_pButton = nullptr;
}

PanelMessageMap *ComboBox::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ComboBox");
	return s_pMap;
}

PanelAnimationMap *ComboBox::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ComboBox");
	return s_pMap;
}

void ComboBox::OnSizeChanged(int newWide, int newTall)
{
	TextEntry::OnSizeChanged(newWide, newTall);
	// A resize can arrive before the constructor has made the button.
	if (!m_pButton)
		return;
	// Sizes the button first, because the text width below is what the button leaves over: with a
	// field 200 wide and a button 22 wide, text is drawn in 178.
	PerformLayout();
	SetDrawWidth(newWide - m_pButton->GetWide());
}

void ComboBox::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	TextEntry::ApplySchemeSettings(pScheme);
	SetBorder(pScheme->GetBorder("ComboBoxBorder"));
}

void ComboBox::ApplySettings(KeyValues *pInResourceData)
{
	TextEntry::ApplySettings(pInResourceData);

	// Only a block of rows replaces them: the layout editor hands every key
	// back as text, and an "items" text must not wipe the rows.
	KeyValues *pItems = pInResourceData->FindKey("items");
	if (!pItems || pItems->GetValueType() != KeyValues::TYPE_NONE)
		return;
	DeleteAllItems();
	for (KeyValues *pItem = pItems->GetFirstValueKey(); pItem; pItem = pItem->GetNextValueKey())
		AddItem(pItem->GetString(), nullptr);
}

void ComboBox::GetSettings(KeyValues *pOutResourceData)
{
	TextEntry::GetSettings(pOutResourceData);
	if (!pOutResourceData)
		return;
	Menu *pDropDown = DropDown();
	KeyValues *pItems = pOutResourceData->FindKey("items", true);
	// Drops rows from an earlier write, which would otherwise stay beside the new ones.
	pItems->ClearChildren();
	const int nCount = pDropDown ? pDropDown->GetItemCount() : 0;
	// The rows are linked one after the other, numbered from 1, so that a long
	// list is written in one pass.
	KeyValues *pLast = nullptr;
	for (int nRow = 0; nRow < nCount; ++nRow)
	{
		wchar_t wszText[comboboximpl::COMBO_ROW_TEXT_CHARS];
		// The size is passed in bytes, not characters, here and in the other text reads of this
		// class.
		pDropDown->GetItemText(pDropDown->GetMenuID(nRow), wszText, sizeof(wszText));
		char szText[comboboximpl::COMBO_ITEM_VALUE_BYTES];
		localize()->ConvertUnicodeToANSI(wszText, szText, sizeof(szText));
		char szName[16];
		Q_snprintf(szName, sizeof(szName), "%d", nRow + 1);
		KeyValues *pItem = nullptr;
		if (pLast)
		{
			pItem = new KeyValues(szName);
			pLast->SetNextPeer(pItem);
		}
		else
		{
			pItem = pItems->AppendChild(szName);
		}
		pItem->SetString(nullptr, szText);
		pLast = pItem;
	}
}

const char *ComboBox::GetDescription()
{
	// One buffer serves all combo boxes, so the next call on any of them overwrites the text; copy
	// it to keep it.
	static char s_szDescription[comboboximpl::COMBO_DESCRIPTION_BYTES];
	Q_snprintf(s_szDescription, sizeof(s_szDescription), "%s, list items", TextEntry::GetDescription());
	return s_szDescription;
}

void ComboBox::OnCommand(const char *pszCommand)
{
	if (pszCommand && Q_stricmp(pszCommand, "ButtonClicked") == 0)
		DoClick();
	TextEntry::OnCommand(pszCommand);
}

void ComboBox::OnSetFocus()
{
	TextEntry::OnSetFocus();
	// Entering the field selects its whole text, so that typing into an editable field replaces
	// it.
	CursorTextEnd();
	SelectAll(false);
}

void ComboBox::OnKillFocus()
{
	SelectNoText();
}

void ComboBox::OnCursorEntered()
{
	// Hovering over the field lights the arrow too, as if the cursor were on the button.
	m_pButton->OnCursorEntered();
	TextEntry::OnCursorEntered();
}

void ComboBox::OnCursorExited()
{
	// The arrow stays armed while the list is open; OnMenuClose disarms it later if the cursor is
	// elsewhere. The button's own cursor exit is also sent here.
	if (!IsDropdownVisible())
		m_pButton->SetArmed(false);
	TextEntry::OnCursorExited();
}

void ComboBox::OnMousePressed(MouseCode_t code)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown || !IsEnabled())
		return;
	// A press that reaches the field while the cursor is outside it only closes the list.
	if (!IsCursorOver())
	{
		HideMenu();
		return;
	}
	// In an editable field a press works on the text and closes the list; opening is left to the
	// arrow button. A read-only field toggles the list wherever it is pressed.
	if (IsEditable())
	{
		TextEntry::OnMousePressed(code);
		HideMenu();
		return;
	}
	RequestFocus();
	DoClick();
}

void ComboBox::OnMouseDoublePressed(MouseCode_t code)
{
	// On a read-only field the second press of a double click counts as another single press, so
	// it toggles the list again.
	if (IsEditable())
		TextEntry::OnMouseDoublePressed(code);
	else
		OnMousePressed(code);
}

void ComboBox::OnKeyCodeTyped(KeyCode_t code)
{
	switch (code)
	{
	case KEY_UP:
		MoveChoiceBy(-1);
		break;
	case KEY_DOWN:
		MoveChoiceBy(1);
		break;
	default:
		TextEntry::OnKeyCodeTyped(code);
		break;
	}
}

void ComboBox::OnKeyTyped(wchar_t unichar)
{
	Menu *pDropDown = DropDown();
	if (IsEditable() || !pDropDown)
	{
		TextEntry::OnKeyTyped(unichar);
		return;
	}

	// Type-ahead: the next row after the active one that begins with the letter.
	const int nCount = GetItemCount();
	// No active row reads as -1 and starts the search from row 0.
	const int nStart = std::max(pDropDown->GetActiveItem(), 0);
	const wchar_t lower = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(unichar)));
	int nTaken = nStart;
	int nRow = nStart + 1;
	for (int nVisited = 0; nVisited < nCount; ++nVisited, ++nRow)
	{
		// Wraps round to the top: with 5 rows and row 1 active, rows 2, 3, 4 and 0 are tried, and
		// reaching row 1 again ends the search.
		if (nRow >= nCount)
			nRow = 0;
		if (nRow == nStart)
			break;
		wchar_t wszText[comboboximpl::COMBO_ROW_TEXT_CHARS];
		pDropDown->GetItemText(nRow, wszText, sizeof(wszText));
		if (wszText[0] && static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wszText[0]))) == lower)
		{
			nTaken = nRow;
			break;
		}
	}

	// Without a match nTaken is still the start row, which is chosen again. With no rows, 0 < 0
	// fails and the key goes to the text field.
	if (nTaken < nCount)
		ChooseRow(nTaken);
	else
		TextEntry::OnKeyTyped(unichar);
}

void ComboBox::PerformLayout()
{
	int wide = 0, tall = 0;
	GetPaintSize(wide, tall);
	TextEntry::PerformLayout();
	// A square at the right end, sized from the height: for a paint size of 200 by 24 it is placed
	// at x 180, y 2 and is 22 on each side.
	m_pButton->SetBounds(wide - tall + 4, 2, tall - 2, tall - 2);
	SetCursor(IsEditable() ? CURSOR_TEXT : CURSOR_ARROW);
	m_pButton->SetEnabled(IsEnabled());
	// Keeps the list attached to the field when the layout changes.
	PositionMenu();
}

void ComboBox::OnSetText(const wchar_t *pwszText)
{
	const wchar_t *pwszShown = pwszText ? pwszText : L"";
	// A leading "#" marks a localisation token, looked up without that sign. If nothing is found,
	// the text is shown as it came, "#" included.
	if (pwszShown[0] == L'#')
	{
		char szToken[comboboximpl::COMBO_TOKEN_BYTES];
		localize()->ConvertUnicodeToANSI(pwszShown + 1, szToken, sizeof(szToken));
		if (const wchar_t *pwszLocalized = localize()->Find(szToken))
			pwszShown = pwszLocalized;
	}

	wchar_t wszCurrent[comboboximpl::COMBO_COMPARE_CHARS];
	GetText(wszCurrent, sizeof(wszCurrent));
	// Comparing first keeps an unchanged text from being announced. ChooseRow relies on this,
	// since its row text can arrive here twice.
	if (std::wcscmp(pwszShown, wszCurrent) != 0)
	{
		SetText(pwszShown);
		KeyValues *pMessage = new KeyValues("TextChanged");
		pMessage->SetWideString("text", pwszShown);
		PostActionSignal(pMessage);
		Repaint();
	}
	HideMenu();
}

void ComboBox::OnShowMenu(Menu *)
{
}

void ComboBox::OnHideMenu(Menu *)
{
}

void ComboBox::SetNumberOfEditLines(int numLines)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	pDropDown->SetNumberOfVisibleItems(numLines);
}

int ComboBox::AddItem(const wchar_t *pwszText, const KeyValues *pUserData)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return -1;
	char szLabel[comboboximpl::COMBO_ROW_LABEL_BYTES];
	localize()->ConvertUnicodeToANSI(pwszText ? pwszText : L"", szLabel, sizeof(szLabel));
	return pDropDown->AddMenuItem(szLabel, comboboximpl::MakeSetTextMessage(pwszText), this, pUserData);
}

int ComboBox::AddItem(const char *pszText, const KeyValues *pUserData)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return -1;
	const char *pszLabel = pszText ? pszText : "";
	return pDropDown->AddMenuItem(pszLabel, comboboximpl::MakeSetTextMessage(pszLabel), this, pUserData);
}

int ComboBox::GetItemCount()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return 0;
	return pDropDown->GetItemCount();
}

bool ComboBox::UpdateItem(int itemID, const wchar_t *pwszText, const KeyValues *pUserData)
{
	Menu *pDropDown = DropDown();
	// Checked before the message is built, so an invalid ID allocates nothing.
	if (!pDropDown || !pDropDown->IsValidMenuID(itemID))
		return false;
	pDropDown->UpdateMenuItem(itemID, pwszText ? pwszText : L"", comboboximpl::MakeSetTextMessage(pwszText),
								pUserData);
	InvalidateLayout();
	return true;
}

bool ComboBox::UpdateItem(int itemID, const char *pszText, const KeyValues *pUserData)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown || !pDropDown->IsValidMenuID(itemID))
		return false;
	const char *pszLabel = pszText ? pszText : "";
	pDropDown->UpdateMenuItem(itemID, pszLabel, comboboximpl::MakeSetTextMessage(pszLabel), pUserData);
	InvalidateLayout();
	return true;
}

bool ComboBox::IsItemIDValid(int itemID)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return false;
	return pDropDown->IsValidMenuID(itemID);
}

void ComboBox::SetItemEnabled(int itemID, bool bState)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	pDropDown->SetItemEnabled(itemID, bState);
}

void ComboBox::SetItemEnabled(const char *pszItemName, bool bState)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	pDropDown->SetItemEnabled(pszItemName, bState);
}

void ComboBox::DeleteAllItems()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	pDropDown->DeleteAllItems();
}

void ComboBox::EmptyHook()
{
}

void ComboBox::SetDropdownButtonVisible(bool bState)
{
	m_pButton->SetVisible(bState);
}

bool ComboBox::IsDropdownVisible()
{
	Menu *pDropDown = DropDown();
	return pDropDown && pDropDown->IsVisible();
}

void ComboBox::ActivateItem(int itemID)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	pDropDown->ActivateItem(itemID);
}

void ComboBox::ActivateItemByRow(int row)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	pDropDown->ActivateItemByRow(row);
}

int ComboBox::GetActiveItem()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return -1;
	return pDropDown->GetActiveItem();
}

KeyValues *ComboBox::GetActiveItemUserData()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return nullptr;
	return pDropDown->GetItemUserData(pDropDown->GetActiveItem());
}

KeyValues *ComboBox::GetItemUserData(int itemID)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return nullptr;
	return pDropDown->GetItemUserData(itemID);
}

void ComboBox::GetItemText(int itemID, wchar_t *pwszBuffer, int bufferLength)
{
	// With no menu the buffer still gets an empty text, provided its length in bytes has room for
	// one wide character.
	Menu *pDropDown = DropDown();
	if (pDropDown)
		pDropDown->GetItemText(itemID, pwszBuffer, bufferLength);
	else if (pwszBuffer && bufferLength >= static_cast<int>(sizeof(wchar_t)))
		pwszBuffer[0] = L'\0';
}

void ComboBox::SetMenu(Menu *pMenu)
{
	Menu *pOld = DropDown();
	// Without this test, setting the current menu again would mark it for deletion while still in
	// use.
	if (pMenu == pOld)
		return;
	if (pOld)
		pOld->MarkForDeletion();
	// The action-signal target and visible row count that the constructor gives its own menu are
	// not set on this one; a caller that needs them must do so.
	m_DropDown = pMenu;
	if (pMenu)
		pMenu->SetParent(this);
}

Menu *ComboBox::GetMenu()
{
	return DropDown();
}

Menu *ComboBox::DropDown() const
{
	// The cast holds because only Menu pointers or null are ever put into m_DropDown.
	return static_cast<Menu *>(m_DropDown.Get());
}

void ComboBox::ShowMenu()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	// DoClick toggles, so hiding the menu first makes it take the opening path. A disabled menu
	// stays closed.
	pDropDown->SetVisible(false);
	DoClick();
}

void ComboBox::HideMenu()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	pDropDown->SetVisible(false);
	Repaint();
	// Runs even if the list was already hidden, for example on each OnSetText, so an override must
	// cope with repeated calls.
	OnHideMenu(pDropDown);
}

void ComboBox::OnMenuClose()
{
	HideMenu();
	// The cases are tried in order: a field that has the focus keeps it, a chosen row brings it
	// back, and so does a cursor resting on the field. Otherwise the focus is left alone and only
	// the arrow is disarmed.
	if (HasFocus())
	{
		SelectAll(false);
		return;
	}
	if (m_bItemSelected)
	{
		// Used up here, so that a later closing without a choice does not pull the focus back.
		m_bItemSelected = false;
		RequestFocus();
		return;
	}
	if (IsCursorOver())
	{
		SelectAll(false);
		OnCursorEntered();
		RequestFocus();
		return;
	}
	m_pButton->SetArmed(false);
}

void ComboBox::DoClick()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	if (pDropDown->IsVisible())
	{
		HideMenu();
		return;
	}
	if (!pDropDown->IsEnabled())
		return;

	// Brings the menu's size up to date before PositionMenu reads its height for opening upwards.
	pDropDown->PerformLayout();
	wchar_t wszField[comboboximpl::COMBO_ROW_TEXT_CHARS];
	GetText(wszField, sizeof(wszField));
	const int nCount = GetItemCount();
	for (int nRow = 0; nRow < nCount; ++nRow)
	{
		wchar_t wszRow[comboboximpl::COMBO_ROW_TEXT_CHARS];
		pDropDown->GetItemText(nRow, wszRow, sizeof(wszRow));
		if (std::wcscmp(wszRow, wszField) == 0)
		{
			// Opens the list with the row matching the field's text highlighted; of equal rows the
			// first wins, and free text highlights none.
			pDropDown->SetCurrentlyHighlightedItem(nRow);
			break;
		}
	}

	PositionMenu();
	MoveToFront();
	// The hook sees the list placed but still hidden; the menu asks for the focus only once it is
	// visible.
	OnShowMenu(pDropDown);
	pDropDown->SetVisible(true);
	pDropDown->RequestFocus();
	SelectNoText();
	m_pButton->SetArmed(true);
	Repaint();
}

void ComboBox::SetOpenDirection(int direction)
{
	// Takes effect at the next PositionMenu, on layout or when the list opens.
	m_nOpenDirection = direction;
}

void ComboBox::OnMenuItemSelected()
{
	// Tells OnMenuClose, if the list has yet to close, that a row was chosen.
	m_bItemSelected = true;
	Repaint();
	// The menu announces its closing before the selection: when the list is
	// already shut, the field takes the focus back now, as its closing would.
	if (!IsDropdownVisible())
	{
		m_bItemSelected = false;
		RequestFocus();
	}
}

void ComboBox::PositionMenu()
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;

	// Starts from the field's lower left corner in its own coordinates; the branches turn it into
	// a screen position or replace it with the cursor's.
	int x = 0, y = GetTall();
	if (m_nOpenDirection == MENU_OPEN_AT_CURSOR)
		input()->GetCursorPos(x, y);
	else if (m_nOpenDirection == MENU_OPEN_DOWN_FROM_PARENT && GetParentHandle() != 0)
	{
		// The 1 taken from x afterwards is added back by the last branch below, so the list lines
		// up with the converted x.
		ParentLocalToScreen(x, y);
		x -= 1;
	}
	else
		LocalToScreen(x, y);

	// Since y is the field's lower edge, both heights come off. A 24 tall field with its top at
	// 100 gives y 124; an 80 tall menu then goes to 124 - 80 - 24 - 1 = 19 and ends just above the
	// field.
	if (m_nOpenDirection == MENU_OPEN_UP)
		pDropDown->SetPos(x, y - pDropDown->GetTall() - GetTall() - 1);
	else if (m_nOpenDirection == MENU_OPEN_DOWN)
		pDropDown->SetPos(x, y + 1);
	else
		pDropDown->SetPos(x + 1, y + 1);

	pDropDown->SetFixedWidth(GetWide());
}

int ComboBox::FindRowShowingText()
{
	// May be null here, but GetItemCount is then 0 and the loop never uses it.
	Menu *pDropDown = DropDown();
	wchar_t wszField[comboboximpl::COMBO_COMPARE_CHARS];
	GetText(wszField, sizeof(wszField));
	const int nCount = GetItemCount();
	for (int nRow = 0; nRow < nCount; ++nRow)
	{
		// The same size as the field's buffer, so long texts are cut at the same place and can
		// still match.
		wchar_t wszRow[comboboximpl::COMBO_COMPARE_CHARS];
		pDropDown->GetItemText(nRow, wszRow, sizeof(wszRow));
		if (std::wcscmp(wszRow, wszField) == 0)
			return nRow;
	}
	return -1;
}

void ComboBox::ChooseRow(int row)
{
	// Callers must have checked that a menu exists and that the row is in range.
	Menu *pDropDown = DropDown();
	wchar_t wszText[comboboximpl::COMBO_ROW_TEXT_CHARS];
	pDropDown->GetItemText(row, wszText, sizeof(wszText));
	// Sets the text before activating the row; when the row's own "SetText" follows, the text
	// already matches and "TextChanged" is not posted twice.
	OnSetText(wszText);
	SelectAll(false);
	pDropDown->ActivateItem(row);
}

void ComboBox::MoveChoiceBy(int delta)
{
	Menu *pDropDown = DropDown();
	if (!pDropDown)
		return;
	// Steps from the row whose text is shown, not from the active one; a text that matches no row
	// leaves the arrow keys without effect.
	const int nRow = FindRowShowingText();
	if (nRow < 0)
		return;
	// Stops at the ends without wrapping: in 4 rows, down from row 3 gives 4, cut back to 3. A
	// found row means at least one row exists, so the upper bound is never below 0.
	ChooseRow(std::clamp(nRow + delta, 0, GetItemCount() - 1));
}
} // namespace qgui
