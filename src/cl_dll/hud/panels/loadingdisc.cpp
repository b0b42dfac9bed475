#include "cl_dll/hud/panels/loadingdisc.h"

#include "cl_dll/hud/panels/loadingdiscpanel.h"
#include "qgui2/controls/boundinterfaces.h"

namespace
{
CLoadingDisc g_LoadingDisc;

void DeleteLoadingDiscPanel(CLoadingDiscPanel *&pPanel)
{
	if (!pPanel)
		return;
	pPanel->SetParent(nullptr);
	delete pPanel;
	pPanel = nullptr;
}

// A panel can only be made under a parent while the UI services are bound: before
// Create, after Destroy and once the UI has shut down, showing makes nothing.
bool CanMakeLoadingDiscPanel(HPanel parent)
{
	return parent != 0 && qgui::scheme() != nullptr;
}
} // namespace

ILoadingDisc *g_pLoadingDisc = &g_LoadingDisc;

void CLoadingDisc::Create(HPanel parent)
{
	m_hParent = parent;
}

void CLoadingDisc::Destroy()
{
	DeleteLoadingDiscPanel(m_pLoadingPanel);
	DeleteLoadingDiscPanel(m_pPausedPanel);
	m_hParent = 0;
}

void CLoadingDisc::SetLoadingVisible(bool bVisible)
{
	if (bVisible && !m_pLoadingPanel && CanMakeLoadingDiscPanel(m_hParent))
		m_pLoadingPanel = new CLoadingDiscPanel(m_hParent);
	if (m_pLoadingPanel)
		m_pLoadingPanel->SetVisible(bVisible);
}

void CLoadingDisc::SetPausedVisible(bool bVisible)
{
	if (bVisible && !m_pPausedPanel && CanMakeLoadingDiscPanel(m_hParent))
	{
		m_pPausedPanel = new CLoadingDiscPanel(m_hParent);
		m_pPausedPanel->SetText("#gameui_paused");
	}
	if (m_pPausedPanel)
		m_pPausedPanel->SetVisible(bVisible);
}
