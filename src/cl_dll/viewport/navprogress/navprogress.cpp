/*
 * Shows a text line and a bar for the progress of a long task. Data arrives through SetData, which
 * hands it to SetProgress; that stores the two counts within their limits and asks for a new
 * layout, and PerformLayout turns them into the bar's width. The hidden sizer gives the full
 * length, so the bar itself can shrink and grow freely.
 */
#include "cl_dll/viewport/navprogress/navprogress.h"

#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/label.h"

#include <algorithm>
#include <cstdint>

// Kept by the server's rules; the client has its own copy for the console.
ConVar mp_timelimit("mp_timelimit", "0", FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE, "game time per map in minutes");

namespace navprogress
{
constexpr const char *RESOURCE_FILE = "Resource/UI/NavProgress.res";
// Background style 2: drawn as a box.
constexpr int BACKGROUND_TYPE = 2;

IViewPortPanel *CreateNavProgress(IViewPort *pViewPort)
{
	return new CNavProgress(pViewPort);
}
} // namespace navprogress

CViewPortPanelFactory g_NavProgressFactory("nav_progress", &navprogress::CreateNavProgress);

CNavProgress::CNavProgress(IViewPort *pViewPort) : qgui::Frame(nullptr, "nav_progress"), m_pViewPort(pViewPort)
{
	// The static's initializer runs once, so further panels do not register the maps again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CNavProgress", "Frame");
		qgui::RegisterPanelAnimationMap("CNavProgress", "Frame");
		return true;
	}();
	(void)s_bRegistered;
	SetSchemeByName("ClientScheme");
	SetMoveable(false);
	SetSizeable(false);
	SetProportional(true);
	SetTitleBarVisible(false);

	// The title is the resource file's.
	new qgui::Label(this, "TitleLabel", "");
	m_pTextLabel = new qgui::Label(this, "TextLabel", "");
	m_pBarBorder = new qgui::Panel(this, "ProgressBarBorder");
	m_pBar = new qgui::Panel(this, "ProgressBar");
	m_pBarSizer = new qgui::Panel(this, "ProgressBarSizer");

	// Comes after the child panels are made, so that the resource file's settings find them by
	// name.
	LoadControlSettings(navprogress::RESOURCE_FILE);
}

qgui::PanelMessageMap *CNavProgress::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CNavProgress");
	return s_pMap;
}

qgui::PanelAnimationMap *CNavProgress::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CNavProgress");
	return s_pMap;
}

void CNavProgress::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Frame::ApplySchemeSettings(pScheme);
	SetPaintBackgroundType(navprogress::BACKGROUND_TYPE);
	m_pBarSizer->SetVisible(false);
	m_pBarBorder->SetBorder(pScheme ? pScheme->GetBorder("ButtonDepressedBorder") : nullptr);
	m_pBarBorder->SetBgColor(Color(0, 0, 0, 0));
	m_pBar->SetBorder(pScheme ? pScheme->GetBorder("ButtonBorder") : nullptr);
	m_pBar->SetBgColor(GetSchemeColorDefault("SelectionBG", Color(0, 0, 0, 0), pScheme));
}

void CNavProgress::PerformLayout()
{
	qgui::Frame::PerformLayout();
	// Wide enough for any sizer times any count a message can carry.
	const std::int64_t nFull = m_pBarSizer->GetWide();
	// A sizer 200 wide at 30 of 120 gives 200 * 30 / 120 = 50. SetProgress keeps the total at 1 or
	// more, so the division never meets a zero.
	m_pBar->SetWide(static_cast<int>(nFull * m_nProgressCurrent / m_nProgressTotal));
}

void CNavProgress::SetData(KeyValues *pData)
{
	if (!pData)
		return;
	SetProgress(pData->GetString("msg", ""), pData->GetInt("total", 0), pData->GetInt("current", 0));
}

void CNavProgress::SetProgress(const char *pszText, int nTotal, int nCurrent)
{
	m_pTextLabel->SetText(pszText ? pszText : "");
	// The total is settled first because it is the upper limit of the clamp below, which needs a
	// limit not under 0. A total of 0 with a current of 5 becomes 1 and 1, a full bar.
	m_nProgressTotal = std::max(nTotal, 1);
	m_nProgressCurrent = std::clamp(nCurrent, 0, m_nProgressTotal);
	InvalidateLayout();
}

void CNavProgress::ShowPanel(bool bShow)
{
	// A repeated request ends here, so the background is switched only when the visibility really
	// changes.
	if (qgui::Frame::IsVisible() == bShow)
		return;
	if (m_pViewPort)
		m_pViewPort->ShowBackGround(bShow);
	if (bShow)
	{
		Activate();
		SetMouseInputEnabled(true);
	}
	else
	{
		SetVisible(false);
		SetMouseInputEnabled(false);
	}
}
