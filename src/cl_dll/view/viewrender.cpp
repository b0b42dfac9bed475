#include "cl_dll/view/viewrender.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/iqenginerenderview.h"

#include <vector>

namespace
{
// The draw flags of an ordinary draw.
constexpr int VIEW_RENDER_DRAW_FLAGS = 1;

bool IsViewModelRenderable(IClientRenderable &renderable)
{
	IClientUnknown *pUnknown = renderable.GetIClientUnknown();
	C_BaseEntity *pEntity = pUnknown ? pUnknown->GetBaseEntity() : nullptr;
	C_BaseAnimating *pAnimating = pEntity ? pEntity->GetBaseAnimating() : nullptr;
	return pAnimating && pAnimating->IsViewModel();
}
} // namespace

void CViewRender::Init()
{
	++m_Calls.m_nInit;
}

void CViewRender::LevelInit()
{
	++m_Calls.m_nLevelInit;
	m_bHaveView = false;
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
	if (SetUpView() && g_pRenderView)
		g_pRenderView->SetMainView(m_CurrentView);
	DrawRenderables();
}

bool CViewRender::SetUpView()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return false;
	CViewSetup view = m_CurrentView;
	view.x = m_LastRect.x;
	view.y = m_LastRect.y;
	view.width = m_LastRect.width;
	view.height = m_LastRect.height;
	pPlayer->CalcView(view.origin, view.angles, view.zNear, view.zFar, view.fov);
	m_CurrentView = view;
	m_bHaveView = true;
	return true;
}

void CViewRender::DrawRenderables()
{
	CClientLeafSystem &leaves = ClientLeafSystem();
	std::vector<IClientRenderable *> viewModels;
	for (int handle = 0; handle < leaves.RenderHandleLimit(); ++handle)
	{
		IClientRenderable *pRenderable = leaves.GetRenderable(static_cast<ClientRenderHandle_t>(handle));
		if (!pRenderable || !pRenderable->ShouldDraw())
			continue;
		if (IsViewModelRenderable(*pRenderable))
			viewModels.push_back(pRenderable);
		else
			pRenderable->DrawModel(VIEW_RENDER_DRAW_FLAGS);
	}
	// The view models follow the camera of this frame, lag and shake included.
	if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer(); pPlayer && !viewModels.empty())
		pPlayer->CalcViewModelView(m_CurrentView.origin, m_CurrentView.angles);
	for (IClientRenderable *pViewModel : viewModels)
		pViewModel->DrawModel(VIEW_RENDER_DRAW_FLAGS);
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
