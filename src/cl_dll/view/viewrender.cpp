#include "cl_dll/view/viewrender.h"

void CViewRender::Init()
{
	++m_Calls.m_nInit;
}

void CViewRender::LevelInit()
{
	++m_Calls.m_nLevelInit;
}

void CViewRender::Shutdown()
{
	++m_Calls.m_nShutdown;
}

void CViewRender::OnRenderStart()
{
	++m_Calls.m_nRenderStart;
}

void CViewRender::Render(const vrect_t &rect)
{
	m_LastRect = rect;
	++m_Calls.m_nRender;
}

void CViewRender::RenderView(const CViewSetup &, int, bool)
{
	++m_Calls.m_nRenderView;
}

void CViewRender::WriteSaveGameScreenshot(const char *pszFileName)
{
	m_LastScreenshot = pszFileName ? pszFileName : "";
}

CViewRender &ViewRender()
{
	static CViewRender s_ViewRender;
	return s_ViewRender;
}
