/*
 * Provides the arrow button of a combo box, which acts on the press and takes its glyph font and
 * colours from the scheme. It leaves part of its state to its parent: cursor exits are sent there
 * as a message, and the combo box then decides about the armed look.
 */
#include "qgui2/controls/comboboxbutton.h"

#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace qgui
{
ComboBoxButton::ComboBoxButton(Panel *pParent, const char *pszName, const char *pszText)
	: Button(pParent, pszName, pszText)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("ComboBoxButton", "Button");
		RegisterPanelAnimationMap("ComboBoxButton", "Button");
		return true;
	}();
	(void)s_bRegistered;

	// Acts when the mouse goes down, without waiting for the release.
	SetButtonActivationType(CLICK_ON_PRESS);
}

ComboBoxButton::~ComboBoxButton() = default;

PanelMessageMap *ComboBoxButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ComboBoxButton");
	return s_pMap;
}

PanelAnimationMap *ComboBoxButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ComboBoxButton");
	return s_pMap;
}

void ComboBoxButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Button::ApplySchemeSettings(pScheme);

	// In this symbol font the letter "u" that the combo box passes as text shows as a down arrow.
	SetFont(pScheme->GetFont("Marlett", IsProportional()));
	SetContentAlignment(CONTENT_WEST);
	SetTextInset(3, 0);
	SetDefaultBorder(pScheme->GetBorder("ScrollBarButtonBorder"));

	const Color arrow = GetSchemeColor("ComboBoxButton.ArrowColor", pScheme);
	const Color armedArrow = GetSchemeColor("ComboBoxButton.ArmedArrowColor", pScheme);
	const Color background = GetSchemeColor("ComboBoxButton.BgColor", pScheme);
	SetDefaultColor(arrow, background);
	SetArmedColor(armedArrow, background);
	// Pressed looks the same as armed.
	SetDepressedColor(armedArrow, background);
	m_DisabledBgColor = GetSchemeColor("ComboBoxButton.DisabledBgColor", pScheme);
}

void ComboBoxButton::OnCursorExited()
{
	// The combo box decides whether the arrow stays armed (it does while its list is open).
	SendMessageToParent(new KeyValues("CursorExited"));
}

Color ComboBoxButton::GetButtonBgColor()
{
	// The combo box copies its own enabled state to this button on layout, so both grey together.
	return IsEnabled() ? Button::GetButtonBgColor() : m_DisabledBgColor;
}

IQGuiBorder *ComboBoxButton::GetBorder(bool, bool, bool, bool)
{
	return nullptr;
}
} // namespace qgui
