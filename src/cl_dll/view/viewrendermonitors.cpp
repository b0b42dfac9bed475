// The monitors: each active point camera's view drawn into the camera texture
// before the main view (or, on hardware without that, straight onto the
// screen after it), each camera with its own field of view and fog.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/c_pointcamera.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"

#include <string>

namespace
{
// The size of a monitor drawn straight onto the screen.
constexpr int LOW_END_MONITOR_WIDTH = 256;
constexpr int LOW_END_MONITOR_HEIGHT = 192;

// Cameras that fail this test are passed over in both monitor loops and do not raise the monitor
// count.
bool IsMonitorCameraLive(C_PointCamera &camera)
{
	return camera.IsActive() && !camera.IsDormant();
}

// What a fogged camera changes of the local player's fog, to be put back
// after its view.
struct MonitorFogSave_t
{
	bool m_bEnable = false;
	float m_flStart = 0.0f;
	float m_flEnd = 0.0f;
	float m_flFarZ = 0.0f;
	Color m_ColorPrimary;
};

// Overwrites the local player's own fog record, since the scene is drawn through that, and returns
// the old values. The caller must hand them to RestoreMonitorCameraFog after the view, or the
// player would keep the camera's fog.
MonitorFogSave_t ApplyMonitorCameraFog(const C_PointCamera &camera, fogparams_t &fog)
{
	// The values are given in the order the struct declares its fields; reordering the fields
	// means reordering this list.
	const MonitorFogSave_t saved{fog.enable, fog.start, fog.end, fog.farz, fog.colorPrimary};
	unsigned char r = 0, g = 0, b = 0;
	camera.GetFogColor(r, g, b);
	fog.enable = true;
	fog.start = camera.GetFogStart();
	fog.end = camera.GetFogEnd();
	fog.farz = camera.GetFogEnd();
	// The camera supplies only red, green and blue, so the alpha already in the record is kept.
	fog.colorPrimary.SetColor(r, g, b, fog.colorPrimary.a());
	return saved;
}

// Expects what ApplyMonitorCameraFog returned. A default-built save would switch the player's fog
// off and zero its distances.
void RestoreMonitorCameraFog(const MonitorFogSave_t &saved, fogparams_t &fog)
{
	fog.enable = saved.m_bEnable;
	fog.start = saved.m_flStart;
	fog.end = saved.m_flEnd;
	fog.farz = saved.m_flFarZ;
	fog.colorPrimary = saved.m_ColorPrimary;
}

IQMatRenderContext *MonitorRenderContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}
} // namespace

void CViewRender::DrawMonitors(const ViewSetup &mainView)
{
	PROFILE_SCOPE("CViewRender::DrawMonitors");
	// With no cameras at all, leave before any matrix is pushed or the render target is changed.
	if (!GetPointCameraList())
		return;
	IQTexture *pCameraTexture = GetCameraTexture();
	IQMatRenderContext *pContext = MonitorRenderContext();
	if (!pCameraTexture || !pContext)
		return;

	// The monitors come before the main view, so both matrix stacks, the viewport and the render
	// target are saved here and put back after the loop.
	pContext->SelectMatrixStack(MATRIX_STACK_PROJECTION);
	pContext->PushMatrix();
	pContext->SelectMatrixStack(MATRIX_STACK_VIEW);
	pContext->PushMatrix();
	int nSavedX = 0, nSavedY = 0, nSavedWidth = 0, nSavedHeight = 0;
	pContext->GetViewport(nSavedX, nSavedY, nSavedWidth, nSavedHeight);
	// Held in a string of its own, so the name stays usable after the target is switched.
	const std::string strSavedTarget = pContext->GetRenderTarget();

	pContext->SetRenderTarget(pCameraTexture->GetName());
	const int nWidth = pCameraTexture->GetActualWidth();
	const int nHeight = pCameraTexture->GetActualHeight();
	pContext->SetViewport(0, 0, nWidth, nHeight);

	C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	int nCount = 0;
	for (C_PointCamera *pCamera = GetPointCameraList(); pCamera; pCamera = pCamera->m_pNext)
	{
		// The count rises only for a monitor that was really drawn, as DrawOneMonitor returns
		// false when it skips one.
		if (IsMonitorCameraLive(*pCamera) &&
			DrawOneMonitor(nCount, pCamera, mainView, pLocalPlayer, 0, 0, nWidth, nHeight, true))
			++nCount;
	}

	pContext->SetRenderTarget(strSavedTarget.c_str());
	pContext->SetViewport(nSavedX, nSavedY, nSavedWidth, nSavedHeight);
	// A pop acts on the selected stack, so each stack is selected again before its own pop.
	pContext->SelectMatrixStack(MATRIX_STACK_PROJECTION);
	pContext->PopMatrix();
	pContext->SelectMatrixStack(MATRIX_STACK_VIEW);
	pContext->PopMatrix();
}

void CViewRender::DrawLowEndMonitors(const ViewSetup &mainView)
{
	PROFILE_SCOPE("CViewRender::DrawLowEndMonitors");
	C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	int nCount = 0;
	for (C_PointCamera *pCamera = GetPointCameraList(); pCamera; pCamera = pCamera->m_pNext)
	{
		if (!IsMonitorCameraLive(*pCamera))
			continue;
		// Each monitor one main view's width further left than the one before.
		const int x = mainView.width - (nCount + 1) * mainView.width;
		if (DrawOneMonitor(nCount, pCamera, mainView, pLocalPlayer, x, mainView.y, LOW_END_MONITOR_WIDTH,
						   LOW_END_MONITOR_HEIGHT, false))
			++nCount;
	}
}

// Draws one camera into the given rectangle by changing a copy of the main view and running the
// full scene on it. The first parameter, the monitor's number, is unnamed and unused. Returns
// false when nothing was drawn.
bool CViewRender::DrawOneMonitor(int, C_PointCamera *pCamera, const ViewSetup &mainView,
								 C_BasePlayer *pLocalPlayer, int x, int y, int nWidth, int nHeight,
								 bool bToRenderTarget)
{
	PROFILE_SCOPE("CViewRender::DrawOneMonitor");
	// Camera fog is applied by way of the local player's fog record, so a fogged camera needs a
	// player. A camera without fog is drawn even when there is none.
	if (!pCamera || (pCamera->IsFogEnabled() && !pLocalPlayer))
		return false;
	++m_nCamerasRendered;

	// A fogged camera sees as far as its fog ends, through its own fog.
	ViewSetup monitorView = mainView;
	MonitorFogSave_t savedFog;
	if (pCamera->IsFogEnabled())
	{
		savedFog = ApplyMonitorCameraFog(*pCamera, pLocalPlayer->m_Local.m_fog);
		// What lies past the end of the fog is clipped: a fog end of 2000 gives a far plane of
		// 2000.
		monitorView.zFar = pCamera->GetFogEnd();
	}

	monitorView.x = x;
	monitorView.y = y;
	monitorView.width = nWidth;
	monitorView.height = nHeight;
	monitorView.m_bClearColor = true;
	monitorView.m_bClearDepth = true;
	monitorView.origin = pCamera->GetAbsOrigin();
	// Set along with the origin, for the copy still holds the main eye's place here.
	monitorView.originUnreflected = monitorView.origin;
	monitorView.angles = pCamera->GetAbsAngles();
	monitorView.fov = pCamera->GetFOV();
	monitorView.m_bOrtho = false;
	// On the texture the picture is treated as square unless the camera asks for the screen's
	// aspect.
	if (bToRenderTarget)
		monitorView.m_bForceSquareAspect = !pCamera->UsesScreenAspectRatio();
	else
		SetupVis(monitorView);

	ViewDrawScene(true, monitorView, VIEW_ID_MONITOR, 0);

	// The camera is asked again, so its fog setting must not change while the scene is drawn:
	// savedFog holds real values only if the first test passed.
	if (pCamera->IsFogEnabled())
		RestoreMonitorCameraFog(savedFog, pLocalPlayer->m_Local.m_fog);
	return true;
}
