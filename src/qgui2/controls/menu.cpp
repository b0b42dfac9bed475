/*
 * Runs a popup list of rows, which can hang below an owner or cascade from a row of another menu.
 * Rows live in a linked list whose index is the item ID, while a second list holds the IDs in
 * display order; the highlight and the active item are IDs, and scrolling counts display rows.
 * Layout picks the rows that fit, stacks them and sizes the menu; keys, wheel and cursor change
 * the highlight or scroll value and leave the rest to the next layout. Choosing a row closes the
 * menu and sends the news up through the parents.
 */
#include "qgui2/controls/menu.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/scrollbar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cwctype>

namespace qgui
{
namespace menuimpl
{
constexpr int MENU_DEFAULT_ITEM_HEIGHT = 22;
// Room the computed width leaves beside the widest row.
constexpr int MENU_WIDTH_MARGIN = 8;
// How many characters of a row's text key navigation looks at.
constexpr int MENU_ITEM_TEXT_CHARS = 256;

// Gives an item new text, command and data; the message of a missing item is destroyed.
template <typename TChar>
void UpdateItem(MenuItem *pItem, const TChar *pszItemText, KeyValues *pMessage, const KeyValues *pUserData)
{
	if (!pItem)
	{
		// The caller has already handed the message over, and there is no row to receive it, so it
		// would leak if it were not destroyed here.
		if (pMessage)
			pMessage->Destroy();
		return;
	}
	pItem->SetText(pszItemText);
	pItem->SetCommand(pMessage);
	// Null leaves the row's old data in place, whereas adding a row passes its user data on even
	// when it is null.
	if (pUserData)
		pItem->SetUserData(pUserData);
}
} // namespace menuimpl

Menu::Menu(Panel *pParent, const char *pszName) : Panel(nullptr, pszName)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("Menu", "Panel");
		pMap->m_Entries.push_back(PanelMessage("MenuItemSelected", &Menu::OnMenuItemSelected, "panel"));
		pMap->m_Entries.push_back(PanelMessage("ScrollBarSliderMoved", &Menu::OnSliderMoved));
		pMap->m_Entries.push_back(PanelMessage("KeyModeSet", &Menu::OnKeyModeSet));
		pMap->m_Entries.push_back(PanelMessage("CursorEnteredMenuItem", &Menu::OnCursorEnteredMenuItem, "VPanel"));
		pMap->m_Entries.push_back(PanelMessage("CursorExitedMenuItem", &Menu::OnCursorExitedMenuItem, "VPanel"));
		RegisterPanelAnimationMap("Menu", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	m_nItemHeight = menuimpl::MENU_DEFAULT_ITEM_HEIGHT;
	if (IsProportional() && scheme())
		m_nItemHeight = scheme()->ScaleProportional(menuimpl::MENU_DEFAULT_ITEM_HEIGHT);

	m_pScrollBar = new ScrollBar(this, "MenuScrollBar", true);
	m_pScrollBar->SetVisible(false);
	// The scroll bar reports slider moves to its signal targets; without this, OnSliderMoved would
	// not hear of them.
	m_pScrollBar->AddActionSignalTarget(this);

	SetZPos(1);
	// The base version hides the new menu without the "MenuClose" signal and the cascade handling
	// of Menu::SetVisible.
	Panel::SetVisible(false);
	MakePopup(false, false);
	SetParent(pParent);
}

Menu::~Menu()
{
	delete m_pScrollBar;
	m_pScrollBar = nullptr;
	// The lists hold plain pointers and IDs, so purging them deletes no row.
	m_MenuItems.Purge();
	m_SortedItems.Purge();
}

PanelMessageMap *Menu::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("Menu");
	return s_pMap;
}

PanelAnimationMap *Menu::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("Menu");
	return s_pMap;
}

// Takes the row over in any case: when the list is full the row is deleted, so a caller that gets
// the invalid ID must not touch its pointer again.
int Menu::AddMenuItem(MenuItem *pItem)
{
	if (!pItem)
		return GetInvalidItemID();
	// The list's invalid index marks the end of its chain and can never be a row's ID, so the
	// count has to stay below it.
	if (m_MenuItems.Count() >= m_MenuItems.InvalidIndex())
	{
		Warning("Menu %s: no room for the row \"%s\"; it is dropped.\n", GetName(), pItem->GetName());
		delete pItem;
		return GetInvalidItemID();
	}
	pItem->SetParent(this);
	const int itemID = m_MenuItems.AddToTail(pItem);
	// A new row goes to the bottom of the display order.
	m_SortedItems.AddToTail(itemID);
	InvalidateLayout(false);
	// CalculateWidth keeps its last result until this flag is set, so a wider new row would
	// otherwise be cut.
	m_bWidthDirty = true;
	return itemID;
}

// The row is used before AddMenuItem tests it for null, so callers must pass a real one; the
// overloads below create it on the spot.
int Menu::AddItemWithMessage(MenuItem *pItem, KeyValues *pMessage, Panel *pTarget, const KeyValues *pUserData)
{
	pItem->SetCommand(pMessage);
	pItem->AddActionSignalTarget(pTarget);
	pItem->SetUserData(pUserData);
	return AddMenuItem(pItem);
}

int Menu::AddItemWithCommand(MenuItem *pItem, const char *pszCommand, Panel *pTarget, const KeyValues *pUserData)
{
	// The text forms always send a "Command" message; a null text is an empty command.
	pItem->SetCommand(pszCommand);
	pItem->AddActionSignalTarget(pTarget);
	pItem->SetUserData(pUserData);
	return AddMenuItem(pItem);
}

// One text serves as the row's name, label and command. The name is what SetItemEnabled looks for.
int Menu::AddMenuItem(const char *pszItemText, Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemText, pszItemText), pszItemText, pTarget, pUserData);
}

int Menu::AddMenuItem(const char *pszItemText, KeyValues *pMessage, Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemText, pszItemText), pMessage, pTarget, pUserData);
}

int Menu::AddMenuItem(const char *pszItemText, const char *pszCommand, Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemText, pszItemText), pszCommand, pTarget, pUserData);
}

// The forms with a separate name let a row be found by a stable name while its shown text differs,
// for instance by language.
int Menu::AddMenuItem(const char *pszItemName, const wchar_t *pszItemText, KeyValues *pMessage, Panel *pTarget,
					  const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemName, pszItemText), pMessage, pTarget, pUserData);
}

int Menu::AddMenuItem(const char *pszItemName, const char *pszItemText, KeyValues *pMessage, Panel *pTarget,
					  const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemName, pszItemText), pMessage, pTarget, pUserData);
}

int Menu::AddMenuItem(const char *pszItemName, const wchar_t *pszItemText, const char *pszCommand, Panel *pTarget,
					  const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemName, pszItemText), pszCommand, pTarget, pUserData);
}

int Menu::AddMenuItem(const char *pszItemName, const char *pszItemText, const char *pszCommand, Panel *pTarget,
					  const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemName, pszItemText), pszCommand, pTarget, pUserData);
}

// The two last constructor arguments stand for no cascade menu and a checkable row; layout treats
// checkable rows differently when it indents the texts.
int Menu::AddCheckableMenuItem(const char *pszItemText, Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemText, pszItemText, nullptr, true), pszItemText, pTarget,
							  pUserData);
}

int Menu::AddCheckableMenuItem(const char *pszItemText, KeyValues *pMessage, Panel *pTarget,
							   const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemText, pszItemText, nullptr, true), pMessage, pTarget,
							  pUserData);
}

int Menu::AddCheckableMenuItem(const char *pszItemText, const char *pszCommand, Panel *pTarget,
							   const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemText, pszItemText, nullptr, true), pszCommand, pTarget,
							  pUserData);
}

int Menu::AddCheckableMenuItem(const char *pszItemName, const wchar_t *pszItemText, KeyValues *pMessage,
							   Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemName, pszItemText, nullptr, true), pMessage, pTarget,
							  pUserData);
}

int Menu::AddCheckableMenuItem(const char *pszItemName, const char *pszItemText, KeyValues *pMessage,
							   Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemName, pszItemText, nullptr, true), pMessage, pTarget,
							  pUserData);
}

int Menu::AddCheckableMenuItem(const char *pszItemName, const wchar_t *pszItemText, const char *pszCommand,
							   Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemName, pszItemText, nullptr, true), pszCommand, pTarget,
							  pUserData);
}

int Menu::AddCheckableMenuItem(const char *pszItemName, const char *pszItemText, const char *pszCommand,
							   Panel *pTarget, const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemName, pszItemText, nullptr, true), pszCommand, pTarget,
							  pUserData);
}

// The row is given the cascade menu, which later closes through CloseOtherMenus and takes over
// this menu's colours.
int Menu::AddCascadingMenuItem(const char *pszItemText, Panel *pTarget, Menu *pCascadeMenu,
							   const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemText, pszItemText, pCascadeMenu), pszItemText, pTarget,
							  pUserData);
}

int Menu::AddCascadingMenuItem(const char *pszItemText, KeyValues *pMessage, Panel *pTarget, Menu *pCascadeMenu,
							   const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemText, pszItemText, pCascadeMenu), pMessage, pTarget, pUserData);
}

int Menu::AddCascadingMenuItem(const char *pszItemText, const char *pszCommand, Panel *pTarget, Menu *pCascadeMenu,
							   const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemText, pszItemText, pCascadeMenu), pszCommand, pTarget,
							  pUserData);
}

int Menu::AddCascadingMenuItem(const char *pszItemName, const wchar_t *pszItemText, KeyValues *pMessage,
							   Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemName, pszItemText, pCascadeMenu), pMessage, pTarget, pUserData);
}

int Menu::AddCascadingMenuItem(const char *pszItemName, const char *pszItemText, KeyValues *pMessage,
							   Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData)
{
	return AddItemWithMessage(new MenuItem(this, pszItemName, pszItemText, pCascadeMenu), pMessage, pTarget, pUserData);
}

int Menu::AddCascadingMenuItem(const char *pszItemName, const wchar_t *pszItemText, const char *pszCommand,
							   Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemName, pszItemText, pCascadeMenu), pszCommand, pTarget,
							  pUserData);
}

int Menu::AddCascadingMenuItem(const char *pszItemName, const char *pszItemText, const char *pszCommand,
							   Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData)
{
	return AddItemWithCommand(new MenuItem(this, pszItemName, pszItemText, pCascadeMenu), pszCommand, pTarget,
							  pUserData);
}

void Menu::UpdateMenuItem(int itemID, const wchar_t *pszItemText, KeyValues *pMessage, const KeyValues *pUserData)
{
	menuimpl::UpdateItem(GetMenuItem(itemID), pszItemText, pMessage, pUserData);
}

void Menu::UpdateMenuItem(int itemID, const char *pszItemText, KeyValues *pMessage, const KeyValues *pUserData)
{
	menuimpl::UpdateItem(GetMenuItem(itemID), pszItemText, pMessage, pUserData);
}

bool Menu::IsValidMenuID(int itemID)
{
	// The range is tested as int before the cast, which would otherwise turn -1 into 65535 and
	// 65536 into the valid-looking 0.
	return itemID >= 0 && itemID < m_MenuItems.MaxElementIndex() &&
		   m_MenuItems.IsValidIndex(static_cast<unsigned short>(itemID));
}

int Menu::GetInvalidItemID()
{
	return -1;
}

// Null for an ID without a row. Other methods rely on this and pass in -1 for "none" without
// testing it first.
MenuItem *Menu::GetMenuItem(int itemID)
{
	return IsValidMenuID(itemID) ? m_MenuItems[static_cast<unsigned short>(itemID)] : nullptr;
}

KeyValues *Menu::GetItemUserData(int itemID)
{
	MenuItem *pItem = GetMenuItem(itemID);
	// A disabled row answers null, just like one without data.
	return pItem && pItem->IsEnabled() ? pItem->GetUserData() : nullptr;
}

void Menu::GetItemText(int itemID, wchar_t *pszText, int bufferLength)
{
	// The length is in bytes and must hold at least the terminator; a smaller buffer is left
	// untouched.
	if (!pszText || bufferLength < static_cast<int>(sizeof(wchar_t)))
		return;
	// Terminated first, so an unknown ID gives an empty text and not old buffer contents.
	pszText[0] = L'\0';
	if (MenuItem *pItem = GetMenuItem(itemID))
		pItem->GetText(pszText, bufferLength);
}

void Menu::SetItemEnabled(int itemID, bool bState)
{
	if (MenuItem *pItem = GetMenuItem(itemID))
		pItem->SetEnabled(bState);
}

void Menu::SetItemEnabled(const char *pszItemName, bool bState)
{
	if (!pszItemName)
		return;
	// The loop does not stop at the first match: rows sharing the name, in any letter case, all
	// change.
	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
	{
		const char *pszName = m_MenuItems[i]->GetName();
		if (pszName && Q_stricmp(pszName, pszItemName) == 0)
			m_MenuItems[i]->SetEnabled(bState);
	}
}

void Menu::DeleteAllItems()
{
	// Rows are marked instead of deleted on the spot, so one whose own command rebuilds the menu
	// can still finish its call. This has to precede RemoveAll, which drops the only list of their
	// pointers.
	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
		m_MenuItems[i]->MarkForDeletion();
	m_MenuItems.RemoveAll();
	m_SortedItems.RemoveAll();
	// The rows are on their way out: none of their IDs means anything now.
	m_nHighlightedItem = -1;
	InvalidateLayout();
}

void Menu::SetFixedWidth(int width)
{
	// 0 means no fixed width; the rows' contents then decide. Any other value is the width of the
	// whole menu, scroll bar included.
	m_nFixedWidth = width;
	InvalidateLayout();
}

void Menu::SetMenuItemHeight(int itemHeight)
{
	m_nItemHeight = itemHeight;
}

void Menu::SetNumberOfVisibleItems(int numItems)
{
	m_nNumVisibleItems = numItems;
	InvalidateLayout();
}

void Menu::ActivateItem(int itemID)
{
	MenuItem *pItem = GetMenuItem(itemID);
	if (!pItem || !pItem->IsEnabled())
		return;
	pItem->FireActionSignal();
	m_nActivatedItem = itemID;
}

// Takes a position in the display order, not an item ID, and ignores one outside the list.
void Menu::ActivateItemByRow(int row)
{
	if (row >= 0 && row < m_SortedItems.Count())
		ActivateItem(m_SortedItems[row]);
}

int Menu::GetActiveItem()
{
	return m_nActivatedItem;
}

int Menu::GetItemCount()
{
	return m_MenuItems.Count();
}

int Menu::GetMenuID(int row)
{
	return row >= 0 && row < m_SortedItems.Count() ? m_SortedItems[row] : -1;
}

int Menu::FindItemID(Panel *pItem)
{
	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
	{
		// Only addresses are compared, so a row of another menu, such as one passed up from a
		// cascade menu, gives -1.
		if (static_cast<Panel *>(m_MenuItems[i]) == pItem)
			return i;
	}
	return -1;
}

int Menu::FindRowOfItem(int itemID)
{
	for (int row = 0; row < m_SortedItems.Count(); ++row)
	{
		if (m_SortedItems[row] == itemID)
			return row;
	}
	return -1;
}

void Menu::SetVisible(bool bState)
{
	// Closing a closed menu stops here, so its targets do not hear "MenuClose" a second time.
	if (bState == IsVisible())
		return;
	if (!bState)
	{
		PostActionSignal(new KeyValues("MenuClose"));
		CloseOtherMenus(nullptr);
		// Disarms the highlighted row and reports the ID -1, so the menu opens again with nothing
		// highlighted.
		HighlightItem(-1);
		Panel::SetVisible(false);
		// A cascade menu closing with the keyboard in it hands the keyboard back to the menu of its row:
		// the input service would otherwise drop the focus of the hidden menu, leaving that menu open but
		// deaf to the keys. It is done once hidden, so the loss of focus finds this menu closed already.
		MenuItem *pParentItem = GetParentMenuItem();
		Panel *pParentMenu = pParentItem ? pParentItem->GetParent() : nullptr;
		if (pParentMenu && HasFocusWithin())
			pParentMenu->RequestFocus();
	}
	else
	{
		MoveToFront();
		RequestFocus();
		Panel::SetVisible(true);
	}
	// The next layout decides again whether the scroll bar shows.
	m_bScrollBarShown = false;
}

void Menu::SetBgColor(Color color)
{
	// The colour also goes to the rows' cascade menus, each of which hands it on to its own, so a
	// whole tree of menus changes at once.
	Panel::SetBgColor(color);
	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
	{
		// Null once the cascade menu's owner deleted it.
		if (Menu *pCascade = m_MenuItems[i]->GetMenu())
			pCascade->SetBgColor(color);
	}
}

void Menu::SetFgColor(Color color)
{
	Panel::SetFgColor(color);
	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
	{
		// Null once the cascade menu's owner deleted it.
		if (Menu *pCascade = m_MenuItems[i]->GetMenu())
			pCascade->SetFgColor(color);
	}
}

void Menu::SetBorder(IQGuiBorder *pBorder)
{
	Panel::SetBorder(pBorder);
}

void Menu::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	SetFgColor(GetSchemeColor("Menu.TextColor", pScheme));
	SetBgColor(GetSchemeColor("Menu.BgColor", pScheme));
	m_DividerColor = pScheme ? pScheme->GetColor("BorderDark", Color(255, 255, 255, 0)) : Color(255, 255, 255, 0);

	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
	{
		if (!m_MenuItems[i]->IsCheckable())
			continue;
		int wide = 0;
		int tall = 0;
		m_MenuItems[i]->GetCheckImageSize(wide, tall);
		// Starts from the previous maximum, so the column for check marks grows but does not
		// shrink. PerformLayout indents the uncheckable rows by it.
		m_nCheckImageWide = std::max(m_nCheckImageWide, wide);
	}
	// A new scheme can change the rows' fonts, so the cached width is dropped; without the flag
	// CalculateWidth would return at once.
	m_bWidthDirty = true;
	CalculateWidth();
	InvalidateLayout();
}

void Menu::LayoutMenuBorder()
{
	IQGuiScheme *pScheme = scheme() ? scheme()->GetIScheme(GetScheme()) : nullptr;
	IQGuiBorder *pBorder = pScheme ? pScheme->GetBorder("MenuBorder") : nullptr;
	// A missing scheme or border leaves the border the menu has.
	if (pBorder)
		SetBorder(pBorder);
}

void Menu::OnCommand(const char *pszCommand)
{
	PostActionSignal(new KeyValues("Command", "command", pszCommand));
	Panel::OnCommand(pszCommand);
}

// Closes this menu, then passes the chosen row on. A cascade menu also tells the menu that holds
// its row, which does the same in turn, so a choice deep in the tree closes the menus all the way
// up.
void Menu::OnMenuItemSelected(Panel *pItem)
{
	SetVisible(false);
	m_pScrollBar->SetVisible(false);

	MenuItem *pParentItem = GetParentMenuItem();
	if (pParentItem)
	{
		if (Menu *pParentMenu = dynamic_cast<Menu *>(pParentItem->GetParent()))
		{
			KeyValues *pUp = new KeyValues("MenuItemSelected");
			pUp->SetPointer("panel", pItem);
			PostMessage(pParentMenu, pUp);
		}
	}

	const int itemID = FindItemID(pItem);
	// A row chosen in a cascade menu is not in this list; the active item then stays as it was.
	if (itemID >= 0)
		m_nActivatedItem = itemID;

	// The direct parent is told as well: for a top menu that is its owner, for a cascade menu the
	// row it hangs from.
	if (const HPanel parent = GetParentHandle())
	{
		KeyValues *pSelected = new KeyValues("MenuItemSelected");
		pSelected->SetPointer("panel", pItem);
		PostMessageToHandle(parent, pSelected);
	}
}

void Menu::AddScrollBar()
{
	m_pScrollBar->SetVisible(true);
	m_bScrollBarShown = true;
}

void Menu::RemoveScrollBar()
{
	m_pScrollBar->SetVisible(false);
	m_bScrollBarShown = false;
}

void Menu::OnSliderMoved()
{
	// Scrolling moves the rows, and an open cascade menu would be left beside the wrong one.
	CloseOtherMenus(nullptr);
	InvalidateLayout();
	Repaint();
}

// Shows a window of rows from the scroll value on and moves its start back while the window is not
// full. With 10 rows, 4 visible and value 8, the first pass shows rows 8 and 9; two more passes
// reach start 6 and show 6 to 9.
void Menu::MakeItemsVisibleInScrollRange()
{
	int start = m_pScrollBar->GetValue();
	for (;;)
	{
		int shown = 0;
		for (int row = 0; row < m_SortedItems.Count(); ++row)
		{
			MenuItem *pItem = GetMenuItem(m_SortedItems[row]);
			if (!pItem)
				continue;
			const bool bShow = row >= start && shown < m_nNumVisibleItems;
			pItem->SetVisible(bShow);
			if (bShow)
				++shown;
		}
		// Also ends at start 0, where no earlier row is left, and after one pass for a window
		// smaller than 2.
		if (shown >= m_nNumVisibleItems || m_nNumVisibleItems < 2 || start <= 0)
			return;
		--start;
	}
}

void Menu::OnKeyModeSet()
{
	m_nMenuMode = MENU_MODE_KEYBOARD;
}

void Menu::OnCursorEnteredMenuItem(int itemPanel)
{
	// While the keyboard leads, rows that scroll under a resting cursor must not take the
	// highlight. OnCursorMoved switches back to the mouse.
	if (m_nMenuMode != MENU_MODE_MOUSE)
		return;
	// The cast also turns a handle without a panel, or with another kind of panel, into null.
	MenuItem *pItem = dynamic_cast<MenuItem *>(PanelTree().GetPanel(static_cast<HPanel>(itemPanel), GetModuleName()));
	if (!pItem)
		return;
	pItem->ArmItem();
	pItem->OpenCascadeMenu();
	SetCurrentlyHighlightedItem(FindItemID(pItem));
}

void Menu::OnCursorExitedMenuItem(int itemPanel)
{
	if (m_nMenuMode != MENU_MODE_MOUSE)
		return;
	MenuItem *pItem = dynamic_cast<MenuItem *>(PanelTree().GetPanel(static_cast<HPanel>(itemPanel), GetModuleName()));
	// Only the look changes here: m_nHighlightedItem keeps the row's ID, so the arrow keys can go
	// on from it.
	if (pItem)
		pItem->DisarmItem();
}

void Menu::SetMenuItemChecked(int itemID, bool bState)
{
	if (MenuItem *pItem = GetMenuItem(itemID))
		pItem->SetChecked(bState);
}

bool Menu::IsChecked(int itemID)
{
	MenuItem *pItem = GetMenuItem(itemID);
	return pItem && pItem->IsChecked();
}

void Menu::SetMinimumWidth(int width)
{
	m_nMinimumWidth = width;
}

int Menu::GetMinimumWidth()
{
	return m_nMinimumWidth;
}

// Disarms the old row and reports the new ID but does not arm the new row; callers that want it
// armed do so afterwards. An ID of -1 clears the highlight.
void Menu::HighlightItem(int itemID)
{
	if (itemID == m_nHighlightedItem)
		return;
	if (MenuItem *pOld = GetMenuItem(m_nHighlightedItem))
		pOld->DisarmItem();
	PostActionSignal(new KeyValues("MenuItemHighlight", "itemID", itemID));
	m_nHighlightedItem = itemID;
}

void Menu::SetCurrentlyHighlightedItem(int itemID)
{
	HighlightItem(itemID);
	if (m_bScrollBarShown)
	{
		const int row = FindRowOfItem(itemID);
		const int value = m_pScrollBar->GetValue();
		// Scrolls only when the row is out of the window: with value 3 and 5 visible rows the
		// window is 3 to 7, so row 6 leaves it alone and row 9 becomes the new top value.
		if (row >= 0 && (row < value || row > value + m_nNumVisibleItems - 1))
			m_pScrollBar->SetValue(row);
	}
	MenuItem *pItem = GetMenuItem(m_nHighlightedItem);
	// The row may be armed already, as when OnCursorEnteredMenuItem armed it just before this
	// call.
	if (pItem && !pItem->IsArmed())
		pItem->ArmItem();
}

int Menu::GetCurrentlyHighlightedItem()
{
	return m_nHighlightedItem;
}

// Unlike HighlightItem(-1), this sends no "MenuItemHighlight" signal.
void Menu::ClearCurrentlyHighlightedItem()
{
	if (MenuItem *pItem = GetMenuItem(m_nHighlightedItem))
		pItem->DisarmItem();
	m_nHighlightedItem = -1;
}

// The given row keeps its cascade menu open; null closes them all.
void Menu::CloseOtherMenus(MenuItem *pKeep)
{
	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
	{
		if (m_MenuItems[i] != pKeep)
			m_MenuItems[i]->CloseCascadeMenu();
	}
}

void Menu::MarkWidthDirty()
{
	m_bWidthDirty = true;
	InvalidateLayout();
}

// Lays the menu out at once, for callers that need the new size directly after the call.
void Menu::ForceCalculateWidth()
{
	m_bWidthDirty = true;
	CalculateWidth();
	PerformLayout();
}

int Menu::GetVisibleItemLimit()
{
	return std::min(GetItemCount(), m_nNumVisibleItems);
}

int Menu::GetMenuMode()
{
	return m_nMenuMode;
}

MenuItem *Menu::GetParentMenuItem()
{
	// The parent's type is what tells a cascade menu from a top one: null here means that the menu
	// does not hang from a row.
	return dynamic_cast<MenuItem *>(GetParent());
}

void Menu::CalculateWidth()
{
	if (!m_bWidthDirty)
		return;
	int width = 0;
	// With a fixed width the rows are not measured, as PerformLayout takes the width from
	// m_nFixedWidth.
	if (!m_nFixedWidth)
	{
		for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
		{
			int wide = 0;
			int tall = 0;
			m_MenuItems[i]->GetContentSize(wide, tall);
			// Keeps the widest row plus the margin: a first row of 100 gives 108, then a row of
			// 105 is above 108 - 8 = 100 and gives 113.
			if (wide > width - menuimpl::MENU_WIDTH_MARGIN)
				width = wide + menuimpl::MENU_WIDTH_MARGIN;
		}
	}
	m_nMenuWide = std::max(width, m_nMinimumWidth);
	m_bWidthDirty = false;
}

void Menu::PerformLayout()
{
	// Which rows show has to be settled first, because the placing loop below gives height to
	// visible rows alone.
	if (GetItemCount() > m_nNumVisibleItems)
	{
		AddScrollBar();
		MakeItemsVisibleInScrollRange();
		m_bRowsHiddenByScroll = true;
	}
	else
	{
		RemoveScrollBar();
		// Rows the scroll window hid come back once every row fits; rows the owner
		// hid in a menu that never scrolled stay hidden.
		if (m_bRowsHiddenByScroll)
		{
			for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
				m_MenuItems[i]->SetVisible(true);
			m_bRowsHiddenByScroll = false;
		}
	}
	LayoutMenuBorder();

	int left = 0;
	int top = 0;
	int right = 0;
	int bottom = 0;
	GetInset(left, top, right, bottom);

	int y = 0;
	for (int row = 0; row < m_SortedItems.Count(); ++row)
	{
		MenuItem *pItem = GetMenuItem(m_SortedItems[row]);
		if (!pItem || !pItem->IsVisible())
			continue;
		pItem->SetPos(0, y);
		// Hidden rows leave no gap: three visible rows of 22 stand at 0, 22 and 44, and y ends at
		// 66, the height of the contents.
		y += m_nItemHeight;
		if (!pItem->IsCheckable())
		{
			// Rows without a check mark are indented by the width of one, so their texts line up
			// with those of checkable rows.
			if (m_nCheckImageWide > 0)
				pItem->SetTextInset(m_nCheckImageWide, 0);
		}
		else
		{
			pItem->SetTextInset(0, 0);
		}
	}

	// A fixed width includes the scroll bar: 200 with a bar of 16 gives rows 184 and a menu of
	// 200. A computed width gets the bar added outside it.
	const int scrollWide = m_bScrollBarShown ? m_pScrollBar->GetWide() : 0;
	if (m_nFixedWidth)
		m_nMenuWide = m_nFixedWidth - scrollWide;
	else
		CalculateWidth();

	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
		m_MenuItems[i]->SetSize(m_nMenuWide - left - right, m_nItemHeight);

	// Must come before the two steps below, which place the cascade menu and the scroll bar by the
	// menu's final size.
	SetSize(m_nMenuWide + scrollWide, y + top + bottom);

	if (GetParentMenuItem())
		PositionCascadeMenu();
	if (m_pScrollBar->IsVisible())
		LayoutScrollBar();

	for (auto i = m_MenuItems.Head(); i != m_MenuItems.InvalidIndex(); i = m_MenuItems.Next(i))
		m_MenuItems[i]->InvalidateLayout();
	Repaint();
}

void Menu::LayoutScrollBar()
{
	int left = 0;
	int top = 0;
	int right = 0;
	int bottom = 0;
	GetInset(left, top, right, bottom);
	m_pScrollBar->SetEnabled(false);
	m_pScrollBar->SetRangeWindow(m_nNumVisibleItems);
	// Range and window are both counted in rows, so the scroll value is directly the first row to
	// show, and a click on an arrow button moves by one.
	m_pScrollBar->SetRange(0, GetItemCount());
	m_pScrollBar->SetButtonPressedScrollValue(1);
	const int scrollWide = m_pScrollBar->GetWide();
	m_pScrollBar->SetPos(GetWide() - right - scrollWide, 1);
	m_pScrollBar->SetSize(scrollWide, GetTall() - top - bottom);
}

// Needs a parent row, which PerformLayout checks before the call, as the pointer is used without a
// test.
void Menu::PositionCascadeMenu()
{
	MenuItem *pItem = GetParentMenuItem();
	int itemX = 0;
	int itemY = 0;
	pItem->GetPos(itemX, itemY);
	const int itemWide = pItem->GetWide();
	int x = itemX + itemWide;
	int y = 0;
	ParentLocalToScreen(x, y);
	SetPos(x, y);

	int workX = 0;
	int workY = 0;
	int workWide = 0;
	int workTall = 0;
	if (surface())
		surface()->GetWorkspaceBounds(workX, workY, workWide, workTall);
	const int menuWide = GetWide();
	// Opens to the right unless that would leave the work area, then flips to the row's other
	// side. With x = 700, a menu of 200, a row of 150 and a work area ending at 800, the new x is
	// 700 - 200 - 150 - 2 = 348.
	if (x + menuWide > workX + workWide)
		x = x - menuWide - itemWide - 2;
	else
		x = x + 1;
	y = y - 1;
	SetPos(x, y);
	MoveToFront();
}

void Menu::Paint()
{
	if (!m_pScrollBar->IsVisible() || !surface())
		return;
	// The divider is one pixel wide, at the left edge of the strip the scroll bar takes.
	const int lineX = GetWide() - m_pScrollBar->GetWide();
	surface()->DrawSetColor(m_DividerColor);
	surface()->DrawFilledRect(lineX, -1, lineX + 1, GetTall());
}

void Menu::OnKeyCodeTyped(KeyCode_t code)
{
	IQGuiInput *pInput = input();
	if (pInput && (pInput->IsKeyDown(KEY_LEFT_ALT) || pInput->IsKeyDown(KEY_RIGHT_ALT)))
	{
		Panel::OnKeyCodeTyped(code);
		PostActionSignal(new KeyValues("MenuClose"));
	}

	switch (code)
	{
	case KEY_ENTER:
		if (IsValidMenuID(m_nHighlightedItem))
			ActivateItem(m_nHighlightedItem);
		else
			Panel::OnKeyCodeTyped(code);
		break;
	case KEY_ESCAPE:
		// In a cascade menu this closes one level: SetVisible gives the keyboard back to the menu
		// of the parent row.
		SetVisible(false);
		break;
	case KEY_UP:
	case KEY_DOWN:
		// Without rows there is nothing to move to.
		if (m_SortedItems.Count() == 0)
			break;
		MoveHighlight(code == KEY_UP ? -1 : 1);
		// MoveHighlight changes only the ID, so the row is armed here.
		if (MenuItem *pItem = GetMenuItem(m_nHighlightedItem))
			pItem->ArmItem();
		break;
	case KEY_LEFT:
		if (GetParentMenuItem())
			SetVisible(false);
		else
			Panel::OnKeyCodeTyped(code);
		break;
	case KEY_RIGHT:
	{
		MenuItem *pItem = GetMenuItem(m_nHighlightedItem);
		if (pItem && pItem->HasMenu())
			ActivateItem(m_nHighlightedItem);
		else
			Panel::OnKeyCodeTyped(code);
		break;
	}
	default:
		break;
	}
}

bool Menu::IsRowShown(int row)
{
	if (!m_pScrollBar->IsVisible())
	{
		MenuItem *pItem = GetMenuItem(GetMenuID(row));
		return pItem && pItem->IsVisible();
	}
	const int value = m_pScrollBar->GetValue();
	// With value 2 and 5 visible rows, rows 2 to 6 count as shown.
	return row >= value && row <= value + m_nNumVisibleItems - 1;
}

void Menu::MoveHighlight(int direction)
{
	// The row is carried from step to step and highlighted once at the end: the
	// highlight of a skipped row would disarm it and lay the menu out again, a cost
	// per row skipped. While the scroll bar shows, whether a row is hidden is read
	// from the scroll window the next layout shows, as the rows' own visibility
	// follows only at that layout.
	const int lastRow = m_SortedItems.Count() - 1;
	// Without a highlight this is -1, so the down key reaches row 0 and the up key gives -2, which
	// is wrapped below.
	int row = FindRowOfItem(m_nHighlightedItem);
	for (int loop = 0;; ++loop)
	{
		const bool bScrolling = m_pScrollBar->IsVisible();
		row += direction;
		// Without a scroll bar the highlight wraps round the ends. With one it stops at the last
		// row, and going above the first lands on the top row of the window.
		if (row > lastRow)
			row = bScrolling ? lastRow : 0;
		else if (row < 0)
			row = bScrolling ? m_pScrollBar->GetValue() : lastRow;
		// Keeps the index inside the list even if the scroll value lies past the last row. The
		// list must not be empty, or the upper bound would fall below the lower one; the key
		// handler tests for that.
		row = std::clamp(row, 0, lastRow);

		if (bScrolling)
		{
			const int value = m_pScrollBar->GetValue();
			if (row > value + m_nNumVisibleItems - 1 || row < value)
			{
				// Tries a single-row scroll first: with value 0 and 5 visible rows, a step to row
				// 5 sets value 1 and the window 1 to 5 holds it.
				m_pScrollBar->SetValue(value + direction);
				InvalidateLayout();
			}
			// Read back because the bar may not have accepted the value. If the row is still
			// outside, for example row 9 against 1 to 5, the window jumps to it.
			const int moved = m_pScrollBar->GetValue();
			if (row > moved + m_nNumVisibleItems - 1 || row < moved)
				m_pScrollBar->SetValue(row);
		}

		// Ends the search after about one round, so a menu whose rows are all blank or hidden does
		// not loop for ever.
		if (loop >= GetItemCount())
			break;
		MenuItem *pItem = GetMenuItem(m_SortedItems[row]);
		if (!pItem)
			break;
		wchar_t wszText[menuimpl::MENU_ITEM_TEXT_CHARS];
		pItem->GetText(wszText, static_cast<int>(sizeof(wszText)));
		// Rows without text are passed over like hidden ones, so the highlight does not rest on
		// them.
		if (wszText[0] && IsRowShown(row))
			break;
	}
	HighlightItem(m_SortedItems[row]);
}

void Menu::OnKeyCodePressed(KeyCode_t)
{
	m_nMenuMode = MENU_MODE_KEYBOARD;
	if (const HPanel parent = GetParentHandle())
		PostMessageToHandle(parent, new KeyValues("KeyModeSet"));
}

void Menu::OnKeyTyped(wchar_t unichar)
{
	const int count = GetItemCount();
	if (count == 0)
		return;
	const int start = m_nHighlightedItem >= 0 ? m_nHighlightedItem : 0;
	const wchar_t lower = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(unichar)));
	int taken = start;
	// Starts behind the highlighted item and wraps round: with 5 items and 3 highlighted it tries
	// 4, 0, 1 and 2. Repeating a letter thus walks through the items that begin with it.
	for (int step = 1; step < count; ++step)
	{
		const int itemID = (start + step) % count;
		MenuItem *pItem = GetMenuItem(itemID);
		if (!pItem)
			continue;
		wchar_t wszText[menuimpl::MENU_ITEM_TEXT_CHARS];
		pItem->GetText(wszText, static_cast<int>(sizeof(wszText)));
		if (wszText[0] && static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wszText[0]))) == lower)
		{
			taken = itemID;
			break;
		}
	}
	// With no match this is the starting item, so a menu without a highlight gets ID 0.
	SetCurrentlyHighlightedItem(taken);
	InvalidateLayout();
}

void Menu::OnMouseWheeled(int delta)
{
	if (!m_pScrollBar->IsVisible())
		return;
	// A positive delta scrolls towards the top: value 5 and delta 1 give 4.
	m_pScrollBar->SetValue(m_pScrollBar->GetValue() - delta);
	InvalidateLayout();
}

void Menu::OnCursorMoved(int x, int y)
{
	m_nMenuMode = MENU_MODE_MOUSE;
	SendMessageToParent(new KeyValues("OnCursorMoved", "x", x, "y", y));
	// Brings the keys to the menu under the cursor; OnKillFocus of a cascade menu allows for the
	// focus moving to its parent menu this way.
	RequestFocus();
	InvalidateLayout();
}

void Menu::OnKillFocus()
{
	// A menu already closed has announced it; losing the focus on the way adds nothing.
	if (!IsVisible())
		return;
	// The menu holding the focus itself counts as the focus lying in it, besides the panels below it: a row's
	// "MenuClose", sent when its cascade menu closes and hands the focus back to the row's menu, must not close
	// that menu too.
	if (HasFocusWithin())
		return;
	IQGuiInput *pInput = input();
	const HPanel focus = pInput ? pInput->GetFocus() : 0;
	// A menu that takes no keyboard input does not close merely because no panel has the focus.
	if (!IsKeyBoardInputEnabled() && !focus)
		return;
	if (MenuItem *pParentItem = GetParentMenuItem())
	{
		Panel *pParentMenu = pParentItem->GetParent();
		// Moving the mouse back over the parent menu takes the focus there, and the cascade menu
		// stays open and in front. In keyboard mode the same loss of focus closes it.
		if (pParentMenu && focus == pParentMenu->GetPanelHandle() && m_nMenuMode == MENU_MODE_MOUSE)
		{
			MoveToFront();
			return;
		}
	}
	// Hiding announces "MenuClose"; announcing here too would tell the targets of one close twice.
	SetVisible(false);
}
} // namespace qgui
