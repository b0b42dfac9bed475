/*
 * Draws a button as one image chosen by its current state. ApplySettings or SetImage fills the
 * image slots and records in m_bImageLoaded which are usable; Paint picks a slot from the armed,
 * depressed and enabled flags and draws it only if it is loaded. The background is switched off
 * and its painter left empty, so the image is all that shows.
 */
#include "cl_dll/hud/widgets/bitmapbutton.h"

#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

namespace bitmapbuttonsettings
{
// The settings section of each state's image, in state order.
constexpr const char *IMAGE_SECTIONS[CBitmapButton::BUTTON_STATE_COUNT] = {"enabledImage", "mouseOverImage",
																		   "pressedImage", "disabledImage"};
} // namespace bitmapbuttonsettings

CBitmapButton::CBitmapButton(qgui::Panel *pParent, const char *pszName, const char *pszText)
	: qgui::Button(pParent, pszName, pszText)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBitmapButton", "Button");
		qgui::RegisterPanelAnimationMap("CBitmapButton", "Button");
		return true;
	}();
	(void)s_bRegistered;
	SetPaintBackgroundEnabled(false);
}

qgui::PanelMessageMap *CBitmapButton::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBitmapButton");
	return s_pMap;
}

qgui::PanelAnimationMap *CBitmapButton::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBitmapButton");
	return s_pMap;
}

void CBitmapButton::ApplySettings(KeyValues *pInResourceData)
{
	qgui::Button::ApplySettings(pInResourceData);
	// A state whose section is missing or names no material gets false, and the button then draws
	// nothing in that state.
	for (int i = 0; i < BUTTON_STATE_COUNT; ++i)
		m_bImageLoaded[i] = BitmapImage::InitializeImage(pInResourceData, bitmapbuttonsettings::IMAGE_SECTIONS[i],
														 this, &m_Images[i]);
}

void CBitmapButton::SetImage(ButtonImageType_t type, const char *pszMaterial, Color color)
{
	// The type indexes both arrays, so a value outside the four states is ignored.
	if (type < BUTTON_ENABLED || type >= BUTTON_STATE_COUNT)
		return;
	m_bImageLoaded[type] = m_Images[type].SetMaterial(GetPanelHandle(), pszMaterial);
	if (m_bImageLoaded[type])
		m_Images[type].SetColor(color);
}

void CBitmapButton::Paint()
{
	// Armed is asked before enabled, so a button that is depressed but no longer armed shows its
	// enabled image, not the pressed one. Disabled is what remains when it is neither armed nor
	// enabled.
	ButtonImageType_t state = BUTTON_DISABLED;
	if (IsArmed())
		state = IsDepressed() ? BUTTON_PRESSED : BUTTON_ENABLED_MOUSE_OVER;
	else if (IsEnabled())
		state = BUTTON_ENABLED;
	if (m_bImageLoaded[state])
		m_Images[state].PaintImage(GetPanelHandle(), 0.0f, 1.0f);
}

void CBitmapButton::PaintBackground()
{
}
