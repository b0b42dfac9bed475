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

	m_pDropDown = new Menu(this, nullptr);
	m_pDropDown->AddActionSignalTarget(this);

	m_pButton = new ComboBoxButton(this, nullptr, "u");
	m_pButton->SetCommand("ButtonClicked");
	m_pButton->AddActionSignalTarget(this);

	SetNumberOfEditLines(numLines);
}

ComboBox::~ComboBox()
{
	delete m_pDropDown;
	m_pDropDown = nullptr;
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
	if (!m_pButton)
		return;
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

	KeyValues *pItems = pInResourceData->FindKey("items");
	if (!pItems)
		return;
	DeleteAllItems();
	for (KeyValues *pItem = pItems->GetFirstValueKey(); pItem; pItem = pItem->GetNextValueKey())
		AddItem(pItem->GetString(), nullptr);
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
	CursorTextEnd();
	SelectAll(false);
}

void ComboBox::OnKillFocus()
{
	SelectNoText();
}

void ComboBox::OnCursorEntered()
{
	m_pButton->OnCursorEntered();
	TextEntry::OnCursorEntered();
}

void ComboBox::OnCursorExited()
{
	if (!IsDropdownVisible())
		m_pButton->SetArmed(false);
	TextEntry::OnCursorExited();
}

void ComboBox::OnMousePressed(MouseCode_t code)
{
	if (!m_pDropDown || !IsEnabled())
		return;
	if (!IsCursorOver())
	{
		HideMenu();
		return;
	}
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
	if (IsEditable() || !m_pDropDown)
	{
		TextEntry::OnKeyTyped(unichar);
		return;
	}

	// Type-ahead: the next row after the active one that begins with the letter.
	const int nCount = GetItemCount();
	const int nStart = std::max(m_pDropDown->GetActiveItem(), 0);
	const wchar_t lower = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(unichar)));
	int nTaken = nStart;
	int nRow = nStart + 1;
	for (int nVisited = 0; nVisited < nCount; ++nVisited, ++nRow)
	{
		if (nRow >= nCount)
			nRow = 0;
		if (nRow == nStart)
			break;
		wchar_t wszText[comboboximpl::COMBO_ROW_TEXT_CHARS];
		m_pDropDown->GetItemText(nRow, wszText, sizeof(wszText));
		if (wszText[0] && static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wszText[0]))) == lower)
		{
			nTaken = nRow;
			break;
		}
	}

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
	m_pButton->SetBounds(wide - tall + 4, 2, tall - 2, tall - 2);
	SetCursor(IsEditable() ? CURSOR_TEXT : CURSOR_ARROW);
	m_pButton->SetEnabled(IsEnabled());
	PositionMenu();
}

void ComboBox::OnSetText(const wchar_t *pwszText)
{
	const wchar_t *pwszShown = pwszText ? pwszText : L"";
	if (pwszShown[0] == L'#')
	{
		char szToken[comboboximpl::COMBO_TOKEN_BYTES];
		localize()->ConvertUnicodeToANSI(pwszShown + 1, szToken, sizeof(szToken));
		if (const wchar_t *pwszLocalized = localize()->Find(szToken))
			pwszShown = pwszLocalized;
	}

	wchar_t wszCurrent[comboboximpl::COMBO_COMPARE_CHARS];
	GetText(wszCurrent, sizeof(wszCurrent));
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
	if (!m_pDropDown)
		return;
	m_pDropDown->SetNumberOfVisibleItems(numLines);
}

int ComboBox::AddItem(const wchar_t *pwszText, const KeyValues *pUserData)
{
	if (!m_pDropDown)
		return -1;
	char szLabel[comboboximpl::COMBO_ROW_LABEL_BYTES];
	localize()->ConvertUnicodeToANSI(pwszText ? pwszText : L"", szLabel, sizeof(szLabel));
	return m_pDropDown->AddMenuItem(szLabel, comboboximpl::MakeSetTextMessage(pwszText), this, pUserData);
}

int ComboBox::AddItem(const char *pszText, const KeyValues *pUserData)
{
	if (!m_pDropDown)
		return -1;
	const char *pszLabel = pszText ? pszText : "";
	return m_pDropDown->AddMenuItem(pszLabel, comboboximpl::MakeSetTextMessage(pszLabel), this, pUserData);
}

int ComboBox::GetItemCount()
{
	if (!m_pDropDown)
		return 0;
	return m_pDropDown->GetItemCount();
}

bool ComboBox::UpdateItem(int itemID, const wchar_t *pwszText, const KeyValues *pUserData)
{
	if (!m_pDropDown || !m_pDropDown->IsValidMenuID(itemID))
		return false;
	m_pDropDown->UpdateMenuItem(itemID, pwszText ? pwszText : L"", comboboximpl::MakeSetTextMessage(pwszText),
								pUserData);
	InvalidateLayout();
	return true;
}

bool ComboBox::UpdateItem(int itemID, const char *pszText, const KeyValues *pUserData)
{
	if (!m_pDropDown || !m_pDropDown->IsValidMenuID(itemID))
		return false;
	const char *pszLabel = pszText ? pszText : "";
	m_pDropDown->UpdateMenuItem(itemID, pszLabel, comboboximpl::MakeSetTextMessage(pszLabel), pUserData);
	InvalidateLayout();
	return true;
}

bool ComboBox::IsItemIDValid(int itemID)
{
	if (!m_pDropDown)
		return false;
	return m_pDropDown->IsValidMenuID(itemID);
}

void ComboBox::SetItemEnabled(int itemID, bool bState)
{
	if (!m_pDropDown)
		return;
	m_pDropDown->SetItemEnabled(itemID, bState);
}

void ComboBox::SetItemEnabled(const char *pszItemName, bool bState)
{
	if (!m_pDropDown)
		return;
	m_pDropDown->SetItemEnabled(pszItemName, bState);
}

void ComboBox::DeleteAllItems()
{
	if (!m_pDropDown)
		return;
	m_pDropDown->DeleteAllItems();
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
	return m_pDropDown && m_pDropDown->IsVisible();
}

void ComboBox::ActivateItem(int itemID)
{
	if (!m_pDropDown)
		return;
	m_pDropDown->ActivateItem(itemID);
}

void ComboBox::ActivateItemByRow(int row)
{
	if (!m_pDropDown)
		return;
	m_pDropDown->ActivateItemByRow(row);
}

int ComboBox::GetActiveItem()
{
	if (!m_pDropDown)
		return -1;
	return m_pDropDown->GetActiveItem();
}

KeyValues *ComboBox::GetActiveItemUserData()
{
	if (!m_pDropDown)
		return nullptr;
	return m_pDropDown->GetItemUserData(m_pDropDown->GetActiveItem());
}

KeyValues *ComboBox::GetItemUserData(int itemID)
{
	if (!m_pDropDown)
		return nullptr;
	return m_pDropDown->GetItemUserData(itemID);
}

void ComboBox::GetItemText(int itemID, wchar_t *pwszBuffer, int bufferLength)
{
	if (m_pDropDown)
		m_pDropDown->GetItemText(itemID, pwszBuffer, bufferLength);
	else if (pwszBuffer && bufferLength >= static_cast<int>(sizeof(wchar_t)))
		pwszBuffer[0] = L'\0';
}

void ComboBox::SetMenu(Menu *pMenu)
{
	if (m_pDropDown)
		m_pDropDown->MarkForDeletion();
	m_pDropDown = pMenu;
	if (m_pDropDown)
		m_pDropDown->SetParent(this);
}

Menu *ComboBox::GetMenu()
{
	return m_pDropDown;
}

void ComboBox::ShowMenu()
{
	if (!m_pDropDown)
		return;
	m_pDropDown->SetVisible(false);
	DoClick();
}

void ComboBox::HideMenu()
{
	if (!m_pDropDown)
		return;
	m_pDropDown->SetVisible(false);
	Repaint();
	OnHideMenu(m_pDropDown);
}

void ComboBox::OnMenuClose()
{
	HideMenu();
	if (HasFocus())
	{
		SelectAll(false);
		return;
	}
	if (m_bItemSelected)
	{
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
	if (!m_pDropDown)
		return;
	if (m_pDropDown->IsVisible())
	{
		HideMenu();
		return;
	}
	if (!m_pDropDown->IsEnabled())
		return;

	m_pDropDown->PerformLayout();
	wchar_t wszField[comboboximpl::COMBO_ROW_TEXT_CHARS];
	GetText(wszField, sizeof(wszField));
	const int nCount = GetItemCount();
	for (int nRow = 0; nRow < nCount; ++nRow)
	{
		wchar_t wszRow[comboboximpl::COMBO_ROW_TEXT_CHARS];
		m_pDropDown->GetItemText(nRow, wszRow, sizeof(wszRow));
		if (std::wcscmp(wszRow, wszField) == 0)
		{
			m_pDropDown->SetCurrentlyHighlightedItem(nRow);
			break;
		}
	}

	PositionMenu();
	MoveToFront();
	OnShowMenu(m_pDropDown);
	m_pDropDown->SetVisible(true);
	m_pDropDown->RequestFocus();
	SelectNoText();
	m_pButton->SetArmed(true);
	Repaint();
}

void ComboBox::SetOpenDirection(int direction)
{
	m_nOpenDirection = direction;
}

void ComboBox::OnMenuItemSelected()
{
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
	if (!m_pDropDown)
		return;

	int x = 0, y = GetTall();
	if (m_nOpenDirection == MENU_OPEN_AT_CURSOR)
		input()->GetCursorPos(x, y);
	else if (m_nOpenDirection == MENU_OPEN_DOWN_FROM_PARENT && GetParentHandle() != 0)
	{
		ParentLocalToScreen(x, y);
		x -= 1;
	}
	else
		LocalToScreen(x, y);

	if (m_nOpenDirection == MENU_OPEN_UP)
		m_pDropDown->SetPos(x, y - m_pDropDown->GetTall() - GetTall() - 1);
	else if (m_nOpenDirection == MENU_OPEN_DOWN)
		m_pDropDown->SetPos(x, y + 1);
	else
		m_pDropDown->SetPos(x + 1, y + 1);

	m_pDropDown->SetFixedWidth(GetWide());
}

int ComboBox::FindRowShowingText()
{
	wchar_t wszField[comboboximpl::COMBO_COMPARE_CHARS];
	GetText(wszField, sizeof(wszField));
	const int nCount = GetItemCount();
	for (int nRow = 0; nRow < nCount; ++nRow)
	{
		wchar_t wszRow[comboboximpl::COMBO_COMPARE_CHARS];
		m_pDropDown->GetItemText(nRow, wszRow, sizeof(wszRow));
		if (std::wcscmp(wszRow, wszField) == 0)
			return nRow;
	}
	return -1;
}

void ComboBox::ChooseRow(int row)
{
	wchar_t wszText[comboboximpl::COMBO_ROW_TEXT_CHARS];
	m_pDropDown->GetItemText(row, wszText, sizeof(wszText));
	OnSetText(wszText);
	SelectAll(false);
	m_pDropDown->ActivateItem(row);
}

void ComboBox::MoveChoiceBy(int delta)
{
	if (!m_pDropDown)
		return;
	const int nRow = FindRowShowingText();
	if (nRow < 0)
		return;
	ChooseRow(std::clamp(nRow + delta, 0, GetItemCount() - 1));
}
} // namespace qgui
