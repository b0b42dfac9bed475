// qgui::Menu: the pop-up menu. A popup panel holding a column of MenuItem
// rows in the order they were added, with a scroll bar once there are more
// rows than it shows, a highlighted row moved by the mouse or the arrow keys,
// type-ahead on a row's first letter, check-able rows and rows that open a
// cascading menu beside them. Choosing a row fires its command and closes
// every menu of the chain. Each close of a shown menu (selection, Escape, focus
// loss, the owner hiding it) announces "MenuClose" exactly once.
#pragma once

#include "ostrum1/containers/utllinkedlist.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"

#include <cstddef>

class KeyValues;

namespace qgui
{
class MenuItem;
class ScrollBar;

// How the menu was last driven: rows arm under the pointer only in mouse mode.
enum MenuMode_t
{
	MENU_MODE_MOUSE = 0,
	MENU_MODE_KEYBOARD = 1,
};

class Menu : public Panel
{
public:
	Menu(Panel *pParent, const char *pszName);
	~Menu() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void SetVisible(bool bState) override;
	void SetBgColor(Color color) override;
	void SetFgColor(Color color) override;
	void SetBorder(IQGuiBorder *pBorder) override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnCommand(const char *pszCommand) override;
	void OnKillFocus() override;
	void OnCursorMoved(int x, int y) override;
	void OnMouseWheeled(int delta) override;
	void OnKeyCodePressed(KeyCode_t code) override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void OnKeyTyped(wchar_t unichar) override;
	void Paint() override;
	void PerformLayout() override;

	// Added after the panel's operations, in this order. Every adder answers the
	// new row's item ID, or -1 (with a warning) when the menu holds no more rows:
	// a menu holds at most 65,535 rows. The menu becomes the row's parent.
	// A row the menu refuses is deleted, the one passed in here included.
	virtual int AddMenuItem(MenuItem *pItem);
	// The command is a "Command" message with "command" set to the text. The
	// forms taking a command text always build that message (a null text gives
	// an empty command); the forms taking a message use it as it is.
	virtual int AddMenuItem(const char *pszItemText, Panel *pTarget, const KeyValues *pUserData = nullptr);
	// Takes ownership of the message.
	virtual int AddMenuItem(const char *pszItemText, KeyValues *pMessage, Panel *pTarget,
							const KeyValues *pUserData = nullptr);
	virtual int AddMenuItem(const char *pszItemText, const char *pszCommand, Panel *pTarget,
							const KeyValues *pUserData = nullptr);
	virtual int AddMenuItem(const char *pszItemName, const wchar_t *pszItemText, KeyValues *pMessage, Panel *pTarget,
							const KeyValues *pUserData = nullptr);
	virtual int AddMenuItem(const char *pszItemName, const char *pszItemText, KeyValues *pMessage, Panel *pTarget,
							const KeyValues *pUserData = nullptr);
	virtual int AddMenuItem(const char *pszItemName, const wchar_t *pszItemText, const char *pszCommand,
							Panel *pTarget, const KeyValues *pUserData = nullptr);
	virtual int AddMenuItem(const char *pszItemName, const char *pszItemText, const char *pszCommand, Panel *pTarget,
							const KeyValues *pUserData = nullptr);

	virtual int AddCheckableMenuItem(const char *pszItemText, Panel *pTarget, const KeyValues *pUserData = nullptr);
	virtual int AddCheckableMenuItem(const char *pszItemText, KeyValues *pMessage, Panel *pTarget,
									 const KeyValues *pUserData = nullptr);
	virtual int AddCheckableMenuItem(const char *pszItemText, const char *pszCommand, Panel *pTarget,
									 const KeyValues *pUserData = nullptr);
	virtual int AddCheckableMenuItem(const char *pszItemName, const wchar_t *pszItemText, KeyValues *pMessage,
									 Panel *pTarget, const KeyValues *pUserData = nullptr);
	virtual int AddCheckableMenuItem(const char *pszItemName, const char *pszItemText, KeyValues *pMessage,
									 Panel *pTarget, const KeyValues *pUserData = nullptr);
	virtual int AddCheckableMenuItem(const char *pszItemName, const wchar_t *pszItemText, const char *pszCommand,
									 Panel *pTarget, const KeyValues *pUserData = nullptr);
	virtual int AddCheckableMenuItem(const char *pszItemName, const char *pszItemText, const char *pszCommand,
									 Panel *pTarget, const KeyValues *pUserData = nullptr);

	// The row owns the cascade menu and becomes its parent.
	virtual int AddCascadingMenuItem(const char *pszItemText, Panel *pTarget, Menu *pCascadeMenu,
									 const KeyValues *pUserData = nullptr);
	virtual int AddCascadingMenuItem(const char *pszItemText, KeyValues *pMessage, Panel *pTarget,
									 Menu *pCascadeMenu, const KeyValues *pUserData = nullptr);
	virtual int AddCascadingMenuItem(const char *pszItemText, const char *pszCommand, Panel *pTarget,
									 Menu *pCascadeMenu, const KeyValues *pUserData = nullptr);
	virtual int AddCascadingMenuItem(const char *pszItemName, const wchar_t *pszItemText, KeyValues *pMessage,
									 Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData = nullptr);
	virtual int AddCascadingMenuItem(const char *pszItemName, const char *pszItemText, KeyValues *pMessage,
									 Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData = nullptr);
	virtual int AddCascadingMenuItem(const char *pszItemName, const wchar_t *pszItemText, const char *pszCommand,
									 Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData = nullptr);
	virtual int AddCascadingMenuItem(const char *pszItemName, const char *pszItemText, const char *pszCommand,
									 Panel *pTarget, Menu *pCascadeMenu, const KeyValues *pUserData = nullptr);

	// Takes ownership of the message; invalid IDs are ignored.
	virtual void UpdateMenuItem(int itemID, const wchar_t *pszItemText, KeyValues *pMessage,
								const KeyValues *pUserData = nullptr);
	virtual void UpdateMenuItem(int itemID, const char *pszItemText, KeyValues *pMessage,
								const KeyValues *pUserData = nullptr);
	virtual bool IsValidMenuID(int itemID);
	virtual int GetInvalidItemID();
	// Null for an invalid ID or a disabled row.
	virtual KeyValues *GetItemUserData(int itemID);
	// An empty text for an invalid ID. The length is in bytes, as Label::GetText's.
	virtual void GetItemText(int itemID, wchar_t *pszText, int bufferLength);
	virtual void SetItemEnabled(int itemID, bool bState);
	// Every row of that name, compared without regard to case.
	virtual void SetItemEnabled(const char *pszItemName, bool bState);
	// The rows are deleted and the IDs start again from 0.
	virtual void DeleteAllItems();
	// 0: the width follows the rows.
	virtual void SetFixedWidth(int width);
	virtual void SetMenuItemHeight(int itemHeight);
	virtual void SetNumberOfVisibleItems(int numItems);
	virtual void ActivateItem(int itemID);
	virtual void ActivateItemByRow(int row);
	virtual int GetActiveItem();
	virtual int GetItemCount();
	// -1 outside the rows.
	virtual int GetMenuID(int row);
	virtual void OnMenuItemSelected(Panel *pItem);
	virtual void AddScrollBar();
	virtual void RemoveScrollBar();
	virtual void OnSliderMoved();
	virtual void LayoutMenuBorder();
	virtual void MakeItemsVisibleInScrollRange();
	virtual void OnKeyModeSet();
	virtual void OnCursorEnteredMenuItem(int itemPanel);
	virtual void OnCursorExitedMenuItem(int itemPanel);

	// Null for an invalid ID.
	MenuItem *GetMenuItem(int itemID);
	void SetMenuItemChecked(int itemID, bool bState);
	bool IsChecked(int itemID);
	void SetMinimumWidth(int width);
	int GetMinimumWidth();
	void SetCurrentlyHighlightedItem(int itemID);
	// -1 when no row is highlighted.
	int GetCurrentlyHighlightedItem();
	void ClearCurrentlyHighlightedItem();
	// Every row except the one kept closes its cascade menu.
	void CloseOtherMenus(MenuItem *pKeep);
	void ForceCalculateWidth();
	int GetVisibleItemLimit();
	// One of MenuMode_t.
	int GetMenuMode();
	// The row this menu cascades from, or null.
	MenuItem *GetParentMenuItem();
	// The menu's scroll bar, shown only while the rows do not fit.
	ScrollBar *GetScrollBar() { return m_pScrollBar; }

private:
	// Gives a new row its command, its target and its user data, then adds it.
	int AddItemWithMessage(MenuItem *pItem, KeyValues *pMessage, Panel *pTarget, const KeyValues *pUserData);
	int AddItemWithCommand(MenuItem *pItem, const char *pszCommand, Panel *pTarget, const KeyValues *pUserData);
	// The rows' width is computed again at the next layout, which is asked for.
	void MarkWidthDirty();
	// Whether the row shows after the next layout: while the scroll bar shows, when it lies in the
	// scroll window; else as the row itself says.
	bool IsRowShown(int row);
	// The ID of that row panel, or -1.
	int FindItemID(Panel *pItem);
	// The row position of that ID in the display order, or -1.
	int FindRowOfItem(int itemID);
	// Moves the highlight to the ID, telling the targets; no scrolling, no arming.
	void HighlightItem(int itemID);
	// Key navigation by one row up (-1) or down (+1), skipping empty and hidden rows.
	void MoveHighlight(int direction);
	// The width of the rows, computed again only while it is dirty.
	void CalculateWidth();
	void LayoutScrollBar();
	// A cascade menu opens beside its row, on the left when the work area ends on the right.
	void PositionCascadeMenu();

	// The fields below are the menu's own; its source may add what it needs.
	int m_nItemHeight = 22;
	int m_nFixedWidth = 0;
	int m_nMinimumWidth = 0;
	int m_nNumVisibleItems = 99;
	ScrollBar *m_pScrollBar = nullptr;
	CUtlLinkedList<MenuItem *> m_MenuItems;
	CUtlVector<int> m_SortedItems;
	bool m_bScrollBarShown = false;
	int m_nMenuWide = 0;
	bool m_bWidthDirty = true;
	int m_nHighlightedItem = -1;
	int m_nMenuMode = MENU_MODE_MOUSE;
	int m_nCheckImageWide = 0;
	Color m_DividerColor;
	int m_nActivatedItem = 0;
	// Set while the scroll window hides rows; the first layout without the bar shows them again.
	bool m_bRowsHiddenByScroll = false;

	// Rows mark the width dirty when their look or state changes.
	friend class MenuItem;
};
} // namespace qgui
