/*
 * Turns the base button's click into a flip of its selected state. Presses, double presses and the
 * keys passed on to Button lead to DoClick, which updates the look, then signals the action
 * targets and repaints. The selected state also picks the text colour.
 */
#include "qgui2/controls/togglebutton.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace qgui
{
ToggleButton::ToggleButton(Panel *pParent, const char *pszName, const char *pszText)
	: Button(pParent, pszName, pszText)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("ToggleButton", "Button");
		RegisterPanelAnimationMap("ToggleButton", "Button");
		return true;
	}();
	(void)s_bRegistered;

	SetButtonActivationType(CLICK_ON_PRESS);
}

PanelMessageMap *ToggleButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ToggleButton");
	return s_pMap;
}

PanelAnimationMap *ToggleButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ToggleButton");
	return s_pMap;
}

void ToggleButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Button::ApplySchemeSettings(pScheme);
	m_SelectedTextColor = GetSchemeColor("ToggleButton.SelectedTextColor", pScheme);
}

void ToggleButton::OnMouseDoublePressed(MouseCode_t code)
{
	// Treats the second press of a quick pair as an ordinary one, so rapid clicking keeps
	// toggling.
	OnMousePressed(code);
}

void ToggleButton::OnKeyCodePressed(KeyCode_t code)
{
	if (code == KEY_ENTER)
		return;
	Button::OnKeyCodePressed(code);
}

void ToggleButton::DoClick()
{
	// Both calls negate the old state, so this one must precede SetSelected: from unselected, both
	// receive true. The message below then reads the new state and sends 1.
	ForceDepressed(!IsSelected());
	SetSelected(!IsSelected());
	FireActionSignal();
	PostActionSignal(new KeyValues("ButtonToggled", "state", IsSelected() ? 1 : 0));
	Repaint();
}

bool ToggleButton::CanBeDefaultButton()
{
	return false;
}

Color ToggleButton::GetButtonFgColor()
{
	return IsSelected() ? m_SelectedTextColor : Button::GetButtonFgColor();
}
} // namespace qgui
