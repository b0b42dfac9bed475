/*
 * Runs a menu row: its images, highlight, click and optional sub-menu. Pointer events do not arm
 * the row; they are posted to the parent menu, and the highlight follows calls or messages such as
 * ArmItem and DisarmItem. A click on an ordinary row posts "MenuItemSelected" to the menu before
 * the button's own signal, while a click on a cascading row opens its sub-menu in keyboard mode
 * only. Both constructors end in Init, which reads the cascade and check-able fields, so these
 * must be set before it runs.
 */
#include "qgui2/controls/menuitem.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitemcheckimage.h"
#include "qgui2/controls/textimage.h"

#include <cstdlib>

namespace qgui
{
namespace menuitemimpl
{
// The gap before the check mark, in pixels.
constexpr int MENU_CHECK_PRE_OFFSET = 6;
// Starting size only; the image is resized to its content once the scheme supplies a font.
constexpr int MENU_CHECK_WIDE = 20;
constexpr int MENU_CHECK_TALL = 13;

void RegisterMenuItemMaps()
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("MenuItem", "Button");
		// The row listens to its cascade, so a "MenuClose" from there ends in the parent menu's
		// OnKillFocus.
		pMap->m_Entries.push_back(PanelMessage("MenuClose", &MenuItem::OnKillFocus));
		pMap->m_Entries.push_back(PanelMessage("ArmItem", &MenuItem::ArmItem));
		pMap->m_Entries.push_back(PanelMessage("DisarmItem", &MenuItem::DisarmItem));
		pMap->m_Entries.push_back(PanelMessage("KeyModeSet", &MenuItem::OnKeyModeSet));
		RegisterPanelAnimationMap("MenuItem", "Button");
		return true;
	}();
	(void)s_bRegistered;
}

// Tells the menu, without a sender, that the pointer reached or left the row.
void PostPointerNotice(HPanel menu, const char *pszMessage, HPanel item)
{
	if (menu)
		UiSystem().PostMessage(menu, new KeyValues(pszMessage, "VPanel", static_cast<int>(item)), 0, 0.0f);
}
} // namespace menuitemimpl

MenuItem::MenuItem(Menu *pParent, const char *pszName, const char *pszText, Menu *pCascadeMenu, bool bCheckable)
	: Button(pParent, pszName, pszText)
	, m_CascadeMenu(pCascadeMenu)
	, m_bCheckable(bCheckable)
{
	Init();
}

MenuItem::MenuItem(Menu *pParent, const char *pszName, const wchar_t *pszText, Menu *pCascadeMenu, bool bCheckable)
	: Button(pParent, pszName, pszText)
	, m_CascadeMenu(pCascadeMenu)
	, m_bCheckable(bCheckable)
{
	Init();
}

MenuItem::~MenuItem()
{
	// GetMenu reads null if the cascade was already deleted elsewhere, and deleting null does
	// nothing, so it is not freed twice.
	delete GetMenu();
	m_CascadeMenu = nullptr;
	delete m_pCascadeArrow;
	m_pCascadeArrow = nullptr;
	delete m_pCheck;
	m_pCheck = nullptr;
	if (m_pUserData)
		m_pUserData->Destroy();
	m_pUserData = nullptr;
}

PanelMessageMap *MenuItem::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("MenuItem");
	return s_pMap;
}

PanelAnimationMap *MenuItem::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("MenuItem");
	return s_pMap;
}

Menu *MenuItem::GetParentMenu()
{
	return dynamic_cast<Menu *>(GetParent());
}

void MenuItem::Init()
{
	menuitemimpl::RegisterMenuItemMaps();
	SetButtonActivationType(CLICK_ON_ANY_RELEASE);
	m_pCascadeArrow = nullptr;
	m_pCheck = nullptr;
	// The cascade is tested first: a row given both a cascade and the check-able flag gets the
	// arrow and no check mark.
	if (Menu *pCascade = GetMenu())
	{
		pCascade->SetParent(this);
		m_pCascadeArrow = new TextImage(" 4");
		pCascade->AddActionSignalTarget(this);
	}
	else if (m_bCheckable)
	{
		// Moves the text to slot 1 so that slot 0 is free for the check mark.
		SetTextImageIndex(1);
		m_pCheck = new MenuItemCheckImage(this);
		m_pCheck->SetSize(menuitemimpl::MENU_CHECK_WIDE, menuitemimpl::MENU_CHECK_TALL);
		SetImageAtIndex(0, m_pCheck, menuitemimpl::MENU_CHECK_PRE_OFFSET);
		SetChecked(false);
	}
	SetKeyFocusBorderEnabled(false);
	SetContentAlignment(CONTENT_WEST);
	SetUseCaptureMouse(false);
}

void MenuItem::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Button::ApplySchemeSettings(pScheme);

	// Read after the base call, these are the button's own colours and serve as fallbacks for the
	// menu colours below.
	const Color fg = GetFgColor();
	const Color bg = GetBgColor();
	SetDefaultColor(GetSchemeColorDefault("Menu.TextColor", fg, pScheme),
					GetSchemeColorDefault("Menu.BgColor", bg, pScheme));
	const Color armedFg = GetSchemeColorDefault("Menu.ArmedTextColor", fg, pScheme);
	const Color armedBg = GetSchemeColorDefault("Menu.ArmedBgColor", bg, pScheme);
	SetArmedColor(armedFg, armedBg);
	SetDepressedColor(armedFg, armedBg);

	const char *pszInset = pScheme ? pScheme->GetResourceString("Menu.TextInset") : nullptr;
	SetTextInset(pszInset ? std::atoi(pszInset) : 0, 0);

	const HFont symbolFont = pScheme ? pScheme->GetFont("Marlett", IsProportional()) : 0;
	if (m_pCascadeArrow)
	{
		m_pCascadeArrow->SetFont(symbolFont);
		m_pCascadeArrow->ResizeImageToContent();
		// The arrow joins the row once, however often the scheme is applied.
		bool bInRow = false;
		for (int i = 0; i < GetImageCount() && !bInRow; ++i)
			bInRow = GetImageAtIndex(i) == m_pCascadeArrow;
		if (!bInRow)
			AddImage(m_pCascadeArrow, 0);
	}
	else if (m_pCheck)
	{
		m_pCheck->SetFont(symbolFont);
		SetImageAtIndex(0, m_pCheck, menuitemimpl::MENU_CHECK_PRE_OFFSET);
		m_pCheck->ResizeImageToContent();
	}

	// The menu lays its rows out once at its next layout: laying it out here, once
	// per row, would cost the whole menu for each row a scheme reaches.
	if (Menu *pMenu = GetParentMenu())
		pMenu->MarkWidthDirty();
}

// The row takes no action of its own; the parent menu handles the loss of focus for it.
void MenuItem::OnKillFocus()
{
	if (Menu *pMenu = GetParentMenu())
		pMenu->OnKillFocus();
}

void MenuItem::OnCursorMoved(int x, int y)
{
	Menu *pMenu = GetParentMenu();
	// In keyboard mode the pointer may already be inside the row, so no new entry would be
	// reported; a move is treated as one.
	if (pMenu && pMenu->GetMenuMode() == MENU_MODE_KEYBOARD)
		OnCursorEntered();
	SendMessageToParent(new KeyValues("OnCursorMoved", "x", x, "y", y));
}

void MenuItem::OnCursorEntered()
{
	menuitemimpl::PostPointerNotice(GetParentHandle(), "CursorEnteredMenuItem", GetPanelHandle());
}

void MenuItem::OnCursorExited()
{
	menuitemimpl::PostPointerNotice(GetParentHandle(), "CursorExitedMenuItem", GetPanelHandle());
}

void MenuItem::OnKeyCodeReleased(KeyCode_t code)
{
	Menu *pMenu = GetParentMenu();
	if (pMenu && pMenu->GetMenuMode() == MENU_MODE_KEYBOARD && HasMenu())
		return;
	Button::OnKeyCodeReleased(code);
}

void MenuItem::PerformLayout()
{
	Button::PerformLayout();
	// The button's text colour depends on its state, so the arrow's colour is fetched again at
	// each layout.
	if (m_pCascadeArrow)
		m_pCascadeArrow->SetColor(GetButtonFgColor());
}

void MenuItem::FireActionSignal()
{
	if (HasMenu())
	{
		Menu *pMenu = GetParentMenu();
		if (pMenu && pMenu->GetMenuMode() == MENU_MODE_KEYBOARD)
			OpenCascadeMenu();
		return;
	}
	KeyValues *pSelected = new KeyValues("MenuItemSelected");
	// Converted to a Panel pointer before it is stored, so the receiver must read it back as that
	// type.
	pSelected->SetPointer("panel", static_cast<Panel *>(this));
	PostMessageToHandle(GetParentHandle(), pSelected);
	Button::FireActionSignal();
	if (m_bCheckable)
	{
		// Flipped after the signals above: an unchecked row becomes checked at the first click and
		// unchecked at the second.
		m_bChecked = !m_bChecked;
		Repaint();
	}
}

bool MenuItem::CanBeDefaultButton()
{
	return false;
}

IQGuiBorder *MenuItem::GetBorder(bool, bool, bool, bool)
{
	return nullptr;
}

void MenuItem::ArmItem()
{
	Menu *pMenu = GetParentMenu();
	if (pMenu)
		pMenu->CloseOtherMenus(this);
	SetArmed(true);
	// Arming changes no row's width: the menu lays out once at its next layout
	// rather than at once for every row the highlight passes.
	if (pMenu)
		pMenu->MarkWidthDirty();
	Repaint();
}

void MenuItem::DisarmItem()
{
	// A cascading row keeps its highlight here and loses it in CloseCascadeMenu. The call names
	// Button because the row's own OnCursorExited would post another "CursorExitedMenuItem" to the
	// menu.
	if (!HasMenu())
		Button::OnCursorExited();
	// As in ArmItem, the menu's layout waits for its next layout.
	if (Menu *pMenu = GetParentMenu())
		pMenu->MarkWidthDirty();
	Repaint();
}

void MenuItem::OnKeyModeSet()
{
	PostMessageToHandle(GetParentHandle(), new KeyValues("KeyModeSet"));
}

void MenuItem::OpenCascadeMenu()
{
	Menu *pCascade = GetMenu();
	if (!pCascade)
		return;
	pCascade->PerformLayout();
	pCascade->SetVisible(true);
	ArmItem();
}

void MenuItem::CloseCascadeMenu()
{
	Menu *pCascade = GetMenu();
	if (pCascade && pCascade->IsVisible())
		pCascade->SetVisible(false);
	// Runs even without a cascade, so this also takes the highlight off an ordinary row.
	SetArmed(false);
}

bool MenuItem::HasMenu()
{
	return GetMenu() != nullptr;
}

Menu *MenuItem::GetMenu()
{
	return dynamic_cast<Menu *>(m_CascadeMenu.Get());
}

bool MenuItem::IsItemArmed()
{
	return IsArmed();
}

bool MenuItem::IsCheckable()
{
	return m_bCheckable;
}

bool MenuItem::IsChecked()
{
	return m_bChecked;
}

void MenuItem::SetChecked(bool bState)
{
	if (!m_bCheckable)
		return;
	m_bChecked = bState;
	Repaint();
}

KeyValues *MenuItem::GetUserData()
{
	// Data stored on a cascading row itself is not returned while its cascade exists. For an
	// ordinary row the pointer stays the row's own and is no longer valid after the next
	// SetUserData.
	if (Menu *pCascade = GetMenu())
		return pCascade->GetItemUserData(pCascade->GetActiveItem());
	return m_pUserData;
}

void MenuItem::SetUserData(const KeyValues *pUserData)
{
	// Copied before the old block goes: the data given may be that very block.
	KeyValues *pCopy = pUserData ? pUserData->DeepCopy() : nullptr;
	if (m_pUserData)
		m_pUserData->Destroy();
	m_pUserData = pCopy;
}

void MenuItem::GetTextImageSize(int &wide, int &tall)
{
	wide = tall = 0;
	if (TextImage *pText = GetTextImage())
		pText->GetSize(wide, tall);
}

void MenuItem::SetTextImageSize(int wide, int tall)
{
	if (TextImage *pText = GetTextImage())
		pText->SetSize(wide, tall);
}

void MenuItem::GetArrowImageSize(int &wide, int &tall)
{
	wide = tall = 0;
	if (m_pCascadeArrow)
		m_pCascadeArrow->GetSize(wide, tall);
}

void MenuItem::GetCheckImageSize(int &wide, int &tall)
{
	wide = tall = 0;
	if (!m_pCheck)
		return;
	// Measured afresh so that the size follows the current font. A glyph 14 wide is reported as
	// 20, while the height gets no addition; a row with no check mark answers 0 by 0, without the
	// gap.
	m_pCheck->ResizeImageToContent();
	m_pCheck->GetSize(wide, tall);
	wide += menuitemimpl::MENU_CHECK_PRE_OFFSET;
}
} // namespace qgui
