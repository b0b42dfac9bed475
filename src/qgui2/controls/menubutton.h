// qgui::MenuButton: a button that drops down a menu when clicked and closes
// it again on a second click. The menu opens below the button (or above it,
// at the cursor, or from the parent's position), kept inside the work area
// horizontally; each time the menu closes (by itself or through the button)
// the button announces "MenuClose" once to its own listeners.
#pragma once

#include "qgui2/controls/button.h"
#include "qgui2/controls/menuopendirection.h"
#include "qgui2/controls/safepanelref.h"

namespace qgui
{
class Menu;

class MenuButton : public Button
{
public:
	MenuButton(Panel *pParent, const char *pszName, const char *pszText);
	~MenuButton() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnKillFocus() override;
	void OnCursorEntered() override;
	// Enter opens the menu only when typed (below), so that a held modifier is
	// seen and one keystroke does not open the menu on its press and close it
	// on its typing; Enter's press goes on to the parent as other keys do.
	void OnKeyCodePressed(KeyCode_t code) override;
	// Enter without Shift, Control or Alt clicks and stays the button's own;
	// every other key goes on to the parent.
	void OnKeyCodeTyped(KeyCode_t code) override;
	void DoClick() override;
	bool CanBeDefaultButton() override;
	void DrawFocusBorder(int x0, int y0, int x1, int y1) override;

	// Added after the button's operations, in this order.
	// Hooks for derived classes, run just before the menu opens and after it closed.
	virtual void OnShowMenu(Menu *pMenu);
	virtual void OnHideMenu(Menu *pMenu);
	// The button becomes the menu's parent and listener; null for no menu. The
	// button does not own the menu: once its owner deletes it, GetMenu reads null.
	virtual void SetMenu(Menu *pMenu);
	virtual void HideMenu();
	virtual void OnMenuClose();
	// Extra vertical offset when opening from the parent's position.
	virtual void SetOpenOffsetY(int offsetY);
	// One of MenuOpenDirection_t.
	virtual void SetOpenDirection(int direction);

	Menu *GetMenu() const;

private:
	SafePanelRef m_Menu;
	int m_nOpenDirection = MENU_OPEN_DOWN;
	int m_nOpenOffsetY = 0;
};
} // namespace qgui
