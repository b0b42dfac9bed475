/*
 * Opens, places and closes a drop-down menu for a button. A click or a typed plain Enter reaches
 * DoClick, which hides a visible menu or else lays it out, works out its screen position and shows
 * it with focus. A second click, lost focus and the menu's "MenuClose" message all close it
 * through HideMenu, but only that message's handler tells the button's listeners. Until SetMenu
 * has supplied a menu, clicks do nothing.
 */
#include "qgui2/controls/menubutton.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/menu.h"

namespace qgui
{
MenuButton::MenuButton(Panel *pParent, const char *pszName, const char *pszText)
	: Button(pParent, pszName, pszText)
{
	// The initialiser runs once, at the first construction, so "MenuClose" is not added to the
	// shared map again for each button.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("MenuButton", "Button");
		pMap->m_Entries.push_back(PanelMessage("MenuClose", &MenuButton::OnMenuClose));
		RegisterPanelAnimationMap("MenuButton", "Button");
		return true;
	}();
	(void)s_bRegistered;

	SetUseCaptureMouse(false);
	SetButtonActivationType(CLICK_ON_PRESS);
}

MenuButton::~MenuButton() = default;

PanelMessageMap *MenuButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("MenuButton");
	return s_pMap;
}

PanelAnimationMap *MenuButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("MenuButton");
	return s_pMap;
}

Menu *MenuButton::GetMenu() const
{
	return static_cast<Menu *>(m_Menu.Get());
}

void MenuButton::SetMenu(Menu *pMenu)
{
	m_Menu = pMenu;
	if (!pMenu)
		return;
	pMenu->SetVisible(false);
	pMenu->AddActionSignalTarget(this);
	pMenu->SetParent(this);
}

void MenuButton::HideMenu()
{
	Menu *pMenu = GetMenu();
	if (!pMenu)
		return;
	pMenu->SetVisible(false);
	ForceDepressed(false);
	Repaint();
	OnHideMenu(pMenu);
}

void MenuButton::OnMenuClose()
{
	HideMenu();
	PostActionSignal(new KeyValues("MenuClose"));
}

void MenuButton::SetOpenOffsetY(int offsetY)
{
	m_nOpenOffsetY = offsetY;
}

void MenuButton::SetOpenDirection(int direction)
{
	m_nOpenDirection = direction;
}

void MenuButton::OnShowMenu(Menu *)
{
}

void MenuButton::OnHideMenu(Menu *)
{
}

void MenuButton::OnKillFocus()
{
	Menu *pMenu = GetMenu();
	// DoClick gives the menu the focus, which takes it from the button; without this test the menu
	// would close as soon as it opened.
	if (pMenu && !pMenu->HasFocus())
		HideMenu();
	Button::OnKillFocus();
}

void MenuButton::OnCursorEntered()
{
	Button::OnCursorEntered();
	const HPanel parent = GetParentHandle();
	if (!parent)
		return;
	KeyValues *pMessage = new KeyValues("CursorEnteredMenuButton");
	pMessage->SetInt("VPanel", static_cast<int>(GetPanelHandle()));
	UiSystem().PostMessage(parent, pMessage, 0, 0.0f);
}

void MenuButton::OnKeyCodePressed(KeyCode_t code)
{
	if (code == KEY_ENTER)
		Label::OnKeyCodePressed(code);
	else
		Button::OnKeyCodePressed(code);
}

void MenuButton::OnKeyCodeTyped(KeyCode_t code)
{
	IQGuiInput *pInput = input();
	const bool bShift = pInput->IsKeyDown(KEY_LEFT_SHIFT) || pInput->IsKeyDown(KEY_RIGHT_SHIFT);
	const bool bControl = pInput->IsKeyDown(KEY_LEFT_CONTROL) || pInput->IsKeyDown(KEY_RIGHT_CONTROL);
	const bool bAlt = pInput->IsKeyDown(KEY_LEFT_ALT) || pInput->IsKeyDown(KEY_RIGHT_ALT);
	if (code == KEY_ENTER && !bShift && !bControl && !bAlt)
	{
		// The Enter that clicked the button was used up here, as a plain
		// button keeps its press keys: passed on, it would also press the
		// dialog's default button.
		DoClick();
		return;
	}
	Panel::OnKeyCodeTyped(code);
}

void MenuButton::DoClick()
{
	Menu *pMenu = GetMenu();
	if (!pMenu)
		return;
	if (pMenu->IsVisible())
	{
		HideMenu();
		return;
	}
	if (!pMenu->IsEnabled())
		return;

	// Laid out now because the placement below depends on the menu's current size.
	pMenu->PerformLayout();

	int wide = 0, tall = 0;
	GetSize(wide, tall);
	int x = 0, y = tall;
	if (m_nOpenDirection == MENU_OPEN_AT_CURSOR)
		input()->GetCursorPos(x, y);
	else if (m_nOpenDirection == MENU_OPEN_DOWN_FROM_PARENT && GetParentHandle() != 0)
	{
		ParentLocalToScreen(x, y);
		// The last branch below adds this 1 back, so x ends where the parent conversion put it.
		x -= 1;
		y += m_nOpenOffsetY;
	}
	else
		LocalToScreen(x, y);

	int menuWide = 0, menuTall = 0;
	pMenu->GetSize(menuWide, menuTall);
	// When opening up or down, y is at the button's bottom edge here. With the button's top at
	// 100, a height of 20 and a menu 60 tall, opening up gives 120 - 81 = 39, which leaves one
	// pixel free above the button.
	if (m_nOpenDirection == MENU_OPEN_UP)
		y -= menuTall + tall + 1;
	else if (m_nOpenDirection == MENU_OPEN_DOWN)
		y += 1;
	else
	{
		x += 1;
		y += 1;
	}

	int workX = 0, workY = 0, workWide = 0, workTall = 0;
	surface()->GetWorkspaceBounds(workX, workY, workWide, workTall);
	if (x < workX)
		x = workX;
	if (x + menuWide > workX + workWide)
		x = workX + workWide - menuWide;
	pMenu->SetBounds(x, y, menuWide, menuTall);

	MoveToFront();
	// The hook runs after the placement, so rows it adds are not counted in the position above.
	OnShowMenu(pMenu);
	ForceDepressed(true);
	pMenu->SetVisible(true);
	pMenu->RequestFocus();
}

bool MenuButton::CanBeDefaultButton()
{
	return false;
}

void MenuButton::DrawFocusBorder(int, int, int, int)
{
}
} // namespace qgui
