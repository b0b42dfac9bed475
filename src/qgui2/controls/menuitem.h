// qgui::MenuItem: one row of a Menu. A button that arms when the pointer or
// the keyboard highlight reaches it and fires its command when clicked; a
// plain row, a check-able row with a check mark, or a cascading row that owns
// a sub-menu and shows an arrow. It tells its menu about the pointer and the
// click by messages and carries a copy of its owner's user data.
#pragma once

#include "qgui2/controls/button.h"
#include "qgui2/controls/safepanelref.h"

class KeyValues;

namespace qgui
{
class Menu;
class MenuItemCheckImage;
class TextImage;

class MenuItem : public Button
{
public:
	// A cascade menu makes a cascading row (it owns the menu); otherwise the
	// check-able flag picks a check-able or a plain row.
	MenuItem(Menu *pParent, const char *pszName, const char *pszText, Menu *pCascadeMenu = nullptr,
			 bool bCheckable = false);
	MenuItem(Menu *pParent, const char *pszName, const wchar_t *pszText, Menu *pCascadeMenu = nullptr,
			 bool bCheckable = false);
	~MenuItem() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnKillFocus() override;
	void OnCursorMoved(int x, int y) override;
	void OnCursorEntered() override;
	void OnCursorExited() override;
	void OnKeyCodeReleased(KeyCode_t code) override;
	void PerformLayout() override;
	void FireActionSignal() override;
	bool CanBeDefaultButton() override;
	// Menu rows draw no border.
	IQGuiBorder *GetBorder(bool bDepressed, bool bArmed, bool bSelected, bool bKeyFocus) override;
	using Button::GetBorder;

	// Added after the button's operations, in this order.
	virtual void ArmItem();
	virtual void DisarmItem();
	virtual void OnKeyModeSet();
	virtual void Init();

	void OpenCascadeMenu();
	void CloseCascadeMenu();
	// The cascade menu reads as none once its owner deleted it.
	bool HasMenu();
	Menu *GetMenu();
	bool IsItemArmed();
	bool IsCheckable();
	bool IsChecked();
	// Only a check-able row takes it.
	void SetChecked(bool bState);
	// A cascading row answers the user data of its sub-menu's active row.
	KeyValues *GetUserData();
	// Keeps a copy; null clears.
	void SetUserData(const KeyValues *pUserData);
	void GetTextImageSize(int &wide, int &tall);
	void SetTextImageSize(int wide, int tall);
	void GetArrowImageSize(int &wide, int &tall);
	// The check mark's width plus the 6 pixels before it.
	void GetCheckImageSize(int &wide, int &tall);

private:
	// The menu holding this row, or null.
	Menu *GetParentMenu();

	// The fields below are the row's own; its source may add what it needs.
	// The cascade menu, held so that a menu deleted elsewhere reads as none.
	SafePanelRef m_CascadeMenu;
	bool m_bCheckable = false;
	bool m_bChecked = false;
	TextImage *m_pCascadeArrow = nullptr;
	MenuItemCheckImage *m_pCheck = nullptr;
	KeyValues *m_pUserData = nullptr;
};
} // namespace qgui
