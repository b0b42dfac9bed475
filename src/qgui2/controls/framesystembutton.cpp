/*
 * Ties the button's icon and colour to its enabled state, and acts on clicks only while the button
 * is responsive. SetEnabled does the switching, and ApplySchemeSettings runs it again once the
 * icons and colours are loaded. A double click closes nothing here: it posts a message to the
 * parent, which has to act on it.
 */
#include "qgui2/controls/framesystembutton.h"

#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/textureimage.h"

namespace qgui
{
FrameSystemButton::FrameSystemButton(Panel *pParent, const char *pszName) : MenuButton(pParent, pszName, "")
{
	// The initialiser of a function static runs once, so only the first button built registers the
	// maps.
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("FrameSystemButton", "MenuButton");
		RegisterPanelAnimationMap("FrameSystemButton", "MenuButton");
		return true;
	}();
	(void)s_bRegistered;

	SetEnabled(false);
	SetMouseClickEnabled(MOUSE_RIGHT, true);
}

PanelMessageMap *FrameSystemButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("FrameSystemButton");
	return s_pMap;
}

PanelAnimationMap *FrameSystemButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("FrameSystemButton");
	return s_pMap;
}

void FrameSystemButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	MenuButton::ApplySchemeSettings(pScheme);
	m_EnabledColor = GetSchemeColor("FrameSystemButton.FgColor", pScheme);
	m_DisabledColor = GetSchemeColor("FrameSystemButton.BgColor", pScheme);
	if (pScheme)
	{
		m_pIcon = TextureImage::FindOrLoad(pScheme->GetResourceString("FrameSystemButton.Icon"), false);
		m_pDisabledIcon = TextureImage::FindOrLoad(pScheme->GetResourceString("FrameSystemButton.DisabledIcon"), false);
	}
	SetTextInset(0, 0);
	SetEnabled(IsEnabled());
}

void FrameSystemButton::SetEnabled(bool bState)
{
	Label::SetEnabled(bState);
	IImage *pIcon = bState ? m_pIcon : m_pDisabledIcon;
	const Color color = bState ? m_EnabledColor : m_DisabledColor;
	// With no icon for this state, the image already set stays.
	if (pIcon)
		SetImageAtIndex(0, pIcon, 0);
	SetBgColor(color);
	// One colour fills both halves of each pair, so arming or pressing the button does not change
	// it.
	SetDefaultColor(color, color);
	SetArmedColor(color, color);
	SetDepressedColor(color, color);
}

void FrameSystemButton::OnMousePressed(MouseCode_t code)
{
	if (m_bResponsive)
		MenuButton::OnMousePressed(code);
}

void FrameSystemButton::OnMouseDoublePressed(MouseCode_t code)
{
	if (!m_bResponsive || code != MOUSE_LEFT)
		return;
	if (Panel *pParent = GetParent())
		PostMessage(pParent, new KeyValues("CloseFrameButtonPressed"));
}

IQGuiBorder *FrameSystemButton::GetBorder(bool, bool, bool, bool)
{
	return nullptr;
}
} // namespace qgui
