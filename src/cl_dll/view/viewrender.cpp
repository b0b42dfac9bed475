#include "cl_dll/view/viewrender.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/view/materialstubscope.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum0/vprof.h"

#include <vector>

namespace
{
// The draw flags of an ordinary draw.
constexpr int VIEW_RENDER_DRAW_FLAGS = 1;

C_BaseEntity *EntityOf(IClientRenderable &renderable)
{
	IClientUnknown *pUnknown = renderable.GetIClientUnknown();
	return pUnknown ? pUnknown->GetBaseEntity() : nullptr;
}

bool IsViewModelRenderable(IClientRenderable &renderable)
{
	C_BaseEntity *pEntity = EntityOf(renderable);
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
	PROFILE_SCOPE("CViewRender::Render");
	m_LastRect = rect;
	++m_Calls.m_nRender;
	// While "mat_stub" is set the 3-D part goes through the stub material
	// system, which draws nothing, and the world is left out.
	const CMaterialStubScope stubScope;
	if (SetUpView() && g_pRenderView)
	{
		g_pRenderView->SetMainView(m_CurrentView);
		if (!stubScope.IsStubbed())
		{
			g_pRenderView->DrawWorld(m_CurrentView.origin, m_CurrentView.angles);
			g_pRenderView->DrawSceneLights();
		}
	}
	DrawRenderables();
}

bool CViewRender::SetUpView()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return false;
	ViewSetup view = m_CurrentView;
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
	// The view looks out of the local player's eyes (the input's third-person
	// camera is not applied to it), where the player's own model would stand
	// round the eye: it is left out.
	const C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	std::vector<IClientRenderable *> viewModels;
	for (int handle = 0; handle < leaves.RenderHandleLimit(); ++handle)
	{
		IClientRenderable *pRenderable = leaves.GetRenderable(static_cast<ClientRenderHandle_t>(handle));
		if (!pRenderable || !pRenderable->ShouldDraw() || (pLocalPlayer && EntityOf(*pRenderable) == pLocalPlayer))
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

void CViewRender::RenderView(const ViewSetup &, int, bool)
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
