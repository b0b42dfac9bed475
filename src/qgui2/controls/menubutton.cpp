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

void MenuButton::SetMenu(Menu *pMenu)
{
	m_pMenu = pMenu;
	if (!m_pMenu)
		return;
	m_pMenu->SetVisible(false);
	m_pMenu->AddActionSignalTarget(this);
	m_pMenu->SetParent(this);
}

void MenuButton::HideMenu()
{
	if (!m_pMenu)
		return;
	m_pMenu->SetVisible(false);
	ForceDepressed(false);
	Repaint();
	OnHideMenu(m_pMenu);
}

void MenuButton::OnMenuClose()
{
	HideMenu();
	if (m_bCloseAnnounced)
		return;
	m_bCloseAnnounced = true;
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
	if (m_pMenu && !m_pMenu->HasFocus())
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
		DoClick();
	Panel::OnKeyCodeTyped(code);
}

void MenuButton::DoClick()
{
	if (!m_pMenu)
		return;
	if (m_pMenu->IsVisible())
	{
		HideMenu();
		return;
	}
	if (!m_pMenu->IsEnabled())
		return;

	m_pMenu->PerformLayout();

	int wide = 0, tall = 0;
	GetSize(wide, tall);
	int x = 0, y = tall;
	if (m_nOpenDirection == MENU_OPEN_AT_CURSOR)
		input()->GetCursorPos(x, y);
	else if (m_nOpenDirection == MENU_OPEN_DOWN_FROM_PARENT && GetParentHandle() != 0)
	{
		ParentLocalToScreen(x, y);
		x -= 1;
		y += m_nOpenOffsetY;
	}
	else
		LocalToScreen(x, y);

	int menuWide = 0, menuTall = 0;
	m_pMenu->GetSize(menuWide, menuTall);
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
	m_pMenu->SetBounds(x, y, menuWide, menuTall);

	MoveToFront();
	OnShowMenu(m_pMenu);
	ForceDepressed(true);
	m_bCloseAnnounced = false;
	m_pMenu->SetVisible(true);
	m_pMenu->RequestFocus();
}

bool MenuButton::CanBeDefaultButton()
{
	return false;
}

void MenuButton::DrawFocusBorder(int, int, int, int)
{
}
} // namespace qgui
