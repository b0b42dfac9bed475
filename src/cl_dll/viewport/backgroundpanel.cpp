#include "cl_dll/viewport/backgroundpanel.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstdlib>

CBaseViewport::CBackGroundPanel::CBackGroundPanel(qgui::Panel *pParent) : qgui::Frame(pParent, "ViewPortBackGround")
{
	SetSchemeByName("ClientScheme");
	SetTitleBarVisible(false);
	SetMoveable(false);
	SetSizeable(false);
	SetProportional(true);
}

void CBaseViewport::CBackGroundPanel::PerformLayout()
{
	int wide = 0;
	int tall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(wide, tall);
	SetBounds(0, 0, wide, tall);
	qgui::Frame::PerformLayout();
}

void CBaseViewport::CBackGroundPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Frame::ApplySchemeSettings(pScheme);
	m_ViewportColor = GetSchemeColorDefault("ViewportBG", Color(0, 0, 0, 0), pScheme);
	SetBgColor(m_ViewportColor);
	const char *pszFocusFade = pScheme ? pScheme->GetResourceString("Frame.FocusTransitionEffectTime") : nullptr;
	m_bFocusFades = pszFocusFade && std::atof(pszFocusFade) > 0.0;
	m_bFocusLookPending = true;
}

void CBaseViewport::CBackGroundPanel::OnThink()
{
	const bool bHasFocus = HasFocusWithin();
	const bool bFocusLookDue = m_bFocusLookPending || bHasFocus != m_bHadFocus;
	m_bFocusLookPending = false;
	m_bHadFocus = bHasFocus;
	qgui::Frame::OnThink();
	// The frame's think gives it its focused or unfocused background after a scheme or a change of focus, at
	// once or fading through the shared controller. The backdrop is no window and keeps the viewport colour:
	// a fade the frame may have started is replaced by one that reaches that colour at once.
	if (bFocusLookDue && m_bFocusFades)
		qgui::GetAnimationController()->RunAnimationCommand(this, "BgColor", m_ViewportColor, 0.0f, 0.0f,
															 qgui::INTERPOLATOR_LINEAR);
	SetBgColor(m_ViewportColor);
}
