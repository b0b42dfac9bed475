// qgui::ComboBox: a drop-down list on a text field. The arrow button at the
// field's right end opens a menu of entries below the field (or above it, or at
// the cursor); choosing an entry copies its text into the field and announces
// "TextChanged" with the new "text". A read-only field is a pure chooser that
// also answers the arrow keys and first-letter type-ahead without opening the
// list; an editable one takes free text beside the list.
#pragma once

#include "qgui2/controls/menuopendirection.h"
#include "qgui2/controls/safepanelref.h"
#include "qgui2/controls/textentry.h"

class KeyValues;

namespace qgui
{
class ComboBoxButton;
class Menu;

class ComboBox : public TextEntry
{
public:
	ComboBox(Panel *pParent, const char *pszName, int numLines, bool bAllowEdit);
	~ComboBox() override;

	void OnSizeChanged(int newWide, int newTall) override;
	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// Also reads the entries from an "items" sub-key (its values in order),
	// which replace the rows.
	void ApplySettings(KeyValues *pInResourceData) override;
	// Also writes the rows' texts as "items", in the form ApplySettings reads.
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnCommand(const char *pszCommand) override;
	void OnSetFocus() override;
	void OnKillFocus() override;
	void OnCursorEntered() override;
	void OnCursorExited() override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void OnKeyTyped(wchar_t unichar) override;
	void PerformLayout() override;
	void OnSetText(const wchar_t *pwszText) override;

	// Added after the text entry's operations, in this order.
	// Hooks for derived classes, run just before the list opens and after it closed.
	virtual void OnShowMenu(Menu *pMenu);
	virtual void OnHideMenu(Menu *pMenu);
	// The number of rows the list shows before it scrolls.
	virtual void SetNumberOfEditLines(int numLines);
	// Answers the new row's item ID; the row label is the text cut to 127 bytes,
	// its "SetText" message carries the whole text.
	virtual int AddItem(const wchar_t *pwszText, const KeyValues *pUserData);
	virtual int AddItem(const char *pszText, const KeyValues *pUserData);
	virtual int GetItemCount();
	// False, changing nothing, for an invalid ID.
	virtual bool UpdateItem(int itemID, const wchar_t *pwszText, const KeyValues *pUserData);
	virtual bool UpdateItem(int itemID, const char *pszText, const KeyValues *pUserData);
	virtual bool IsItemIDValid(int itemID);
	virtual void SetItemEnabled(int itemID, bool bState);
	virtual void SetItemEnabled(const char *pszItemName, bool bState);
	virtual void DeleteAllItems();
	// A hook for derived classes; does nothing here.
	virtual void EmptyHook();
	virtual void SetDropdownButtonVisible(bool bState);
	// Whether the list is open.
	virtual bool IsDropdownVisible();
	virtual void ActivateItem(int itemID);
	virtual void ActivateItemByRow(int row);
	virtual int GetActiveItem();
	virtual KeyValues *GetActiveItemUserData();
	virtual KeyValues *GetItemUserData(int itemID);
	// An empty text for an invalid ID.
	virtual void GetItemText(int itemID, wchar_t *pwszBuffer, int bufferLength);
	// The old menu is marked for deletion; the new one (null allowed) becomes a
	// child. Setting the menu already held changes nothing. A menu deleted by
	// someone else reads as none.
	virtual void SetMenu(Menu *pMenu);
	virtual Menu *GetMenu();
	virtual void ShowMenu();
	virtual void HideMenu();
	virtual void OnMenuClose();
	// Opens the list, or closes it when open.
	virtual void DoClick();
	// One of MenuOpenDirection_t.
	virtual void SetOpenDirection(int direction);
	// A row was chosen: the field takes the focus back once the list is shut.
	virtual void OnMenuItemSelected();

	ComboBoxButton *GetDropdownButton() const { return m_pButton; }

private:
	void PositionMenu();
	// The first row whose text equals the field's text, or -1.
	int FindRowShowingText();
	// Shows that row's text in the field and activates the row (its "SetText" comes again).
	void ChooseRow(int row);
	void MoveChoiceBy(int delta);

	Menu *DropDown() const;

	SafePanelRef m_DropDown;
	ComboBoxButton *m_pButton = nullptr;
	bool m_bItemSelected = false;
	int m_nOpenDirection = MENU_OPEN_DOWN;
};
} // namespace qgui
