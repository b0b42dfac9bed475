/*
 * Replaces Button's press and release handling with a plain held state: pressing selects the
 * button and captures the mouse, releasing undoes both, and the base handlers are not called. The
 * button does no scrolling itself; the parent bar gets its ticks and reads IsDepressed to learn
 * which arrow is down.
 */
#include "qgui2/controls/scrollbarbutton.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"

namespace qgui
{
ScrollBarButton::ScrollBarButton(Panel *pParent, const char *pszName, const char *pszText)
	: Button(pParent, pszName, pszText)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("ScrollBarButton", "Button");
		RegisterPanelAnimationMap("ScrollBarButton", "Button");
		return true;
	}();
	(void)s_bRegistered;

	SetButtonActivationType(CLICK_ON_PRESS);
	SetContentAlignment(CONTENT_CENTER);
}

PanelMessageMap *ScrollBarButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ScrollBarButton");
	return s_pMap;
}

PanelAnimationMap *ScrollBarButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ScrollBarButton");
	return s_pMap;
}

void ScrollBarButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	// The base runs first, so that the font, borders and colors set below replace what it sets.
	Button::ApplySchemeSettings(pScheme);

	SetFont(pScheme->GetFont("Marlett", IsProportional()));
	SetDefaultBorder(pScheme->GetBorder("ScrollBarButtonBorder"));
	SetDepressedBorder(pScheme->GetBorder("ScrollBarButtonDepressedBorder"));
	SetDefaultColor(GetSchemeColor("ScrollBarButton.FgColor", pScheme),
					GetSchemeColor("ScrollBarButton.BgColor", pScheme));
	SetArmedColor(GetSchemeColor("ScrollBarButton.ArmedFgColor", pScheme),
				  GetSchemeColor("ScrollBarButton.ArmedBgColor", pScheme));
	SetDepressedColor(GetSchemeColor("ScrollBarButton.DepressedFgColor", pScheme),
					  GetSchemeColor("ScrollBarButton.DepressedBgColor", pScheme));
}

bool ScrollBarButton::TakesMouseButton(MouseCode_t code)
{
	return IsEnabled() && IsMouseClickEnabled(code) && IsUseCaptureMouse();
}

void ScrollBarButton::OnMousePressed(MouseCode_t code)
{
	if (!TakesMouseButton(code))
		return;
	SetSelected(true);
	Repaint();
	// With the capture the release arrives here even when the cursor has left the button, so the
	// arrow does not stay down.
	input()->SetMouseCapture(GetPanelHandle());
}

void ScrollBarButton::OnMouseReleased(MouseCode_t code)
{
	if (!TakesMouseButton(code))
		return;
	SetSelected(false);
	Repaint();
	// Handle 0 gives the capture up.
	input()->SetMouseCapture(0);
}

void ScrollBarButton::OnMouseFocusTicked()
{
	SendMessageToParent(new KeyValues("MouseFocusTicked"));
}
} // namespace qgui
