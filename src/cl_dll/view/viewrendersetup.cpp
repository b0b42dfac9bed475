// The main view of a frame: where the local player's eyes (or the demo
// camera, or the relay-TV camera) are, with the far clip plane of the level
// or its fog, the fields of view of the world and of the view models, the
// level overview and the covert-transition test over the last eight frames'
// origins.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/qdtvcamera.h"
#include "cl_dll/view/playerviewconvars.h"
#include "cl_dll/view/viewrenderconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cmath>

namespace
{
// sqrt(3): the far plane reaches the corner of a cube of the map's extent.
constexpr float SETUP_MAP_DIAGONAL = 1.7320508f;
constexpr float SETUP_NEAR_Z = 7.0f;
constexpr float SETUP_VIEWMODEL_NEAR_Z = 1.0f;
// Units a second the demo camera moves at a speed factor of 1.
constexpr float SETUP_DEMO_CAMERA_SPEED = 320.0f;
constexpr float SETUP_OVERVIEW_UNITS = 1024.0f;

// The client's partition lists answer while the view is computed; the
// suppression in force before comes back after.
class CSetupPartitionListsOpen
{
public:
	CSetupPartitionListsOpen()
	{
		if (!g_pSpatialPartition)
			return;
		m_bWasSuppressed = (g_pSpatialPartition->GetSuppressedLists() & PARTLIST_CLIENT_SUPPRESSED) != 0;
		g_pSpatialPartition->SuppressLists(PARTLIST_CLIENT_SUPPRESSED, false);
	}
	~CSetupPartitionListsOpen()
	{
		if (g_pSpatialPartition && m_bWasSuppressed)
			g_pSpatialPartition->SuppressLists(PARTLIST_CLIENT_SUPPRESSED, true);
	}
	CSetupPartitionListsOpen(const CSetupPartitionListsOpen &) = delete;
	CSetupPartitionListsOpen &operator=(const CSetupPartitionListsOpen &) = delete;

private:
	bool m_bWasSuppressed = false;
};

bool IsDemoPlayingBack()
{
	return g_pEngineClient && g_pEngineClient->IsPlayingDemo();
}

float SetupFarZ(const C_BasePlayer *pPlayer)
{
	if (r_farz.GetFloat() >= 1.0f)
		return r_farz.GetFloat();
	if (pPlayer && pPlayer->m_Local.m_fog.farz > 0.0f)
		return pPlayer->m_Local.m_fog.farz;
	return r_mapextents.GetFloat() * SETUP_MAP_DIAGONAL;
}
} // namespace

void CViewRender::SetUpView()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	m_View.zFar = SetupFarZ(pPlayer);
	m_View.zFarViewmodel = m_View.zFar;
	m_View.zNear = SETUP_NEAR_Z;
	m_View.zNearViewmodel = SETUP_VIEWMODEL_NEAR_Z;
	m_View.fov = default_fov.GetFloat();
	m_View.m_nContextId = 0;
	if (gl_clear.GetBool())
		m_View.m_bClearColor = true;
	m_View.m_bClearDepth = true;
	m_View.m_bOrtho = false;

	{
		const CSetupPartitionListsOpen listsOpen;
		ComputeMainViewPlacement(pPlayer);
	}
	CBoneAccess::SetBoneAccessAllowed(true, true);

	m_View.originUnreflected = m_View.origin;
	SetMainView(m_View.origin, m_View.angles);
}

void CViewRender::ComputeMainViewPlacement(C_BasePlayer *pPlayer)
{
	if (g_pEngineClient && g_pEngineClient->IsWatchingRelayTV())
	{
		// The relay-TV camera follows the broadcast's director, not the local player.
		GetQDTVCamera().CalcView(m_View.origin, m_View.angles, m_View.fov);
		m_bHaveView = true;
	}
	else if (pPlayer)
	{
		pPlayer->CalcView(m_View.origin, m_View.angles, m_View.zNear, m_View.zFar, m_View.fov);
		pPlayer->CalcViewModelView(m_View.origin, m_View.angles);
		if (g_pClientMode)
			g_pClientMode->OverrideView(&m_View);
		m_bHaveView = true;
	}
	if (IsDemoPlayingBack())
	{
		if (cl_demoviewoverride.GetFloat() > 0.0f)
			DemoFreeCamera(m_View);
		else
		{
			m_vecDemoOrigin = m_View.origin;
			m_angDemoAngles = m_View.angles;
		}
	}
	// Without a client mode the view model keeps the default field of view, not
	// last frame's, which the screen's aspect has already scaled.
	const float flViewModelFov = g_pClientMode ? g_pClientMode->GetViewModelFOV() : ViewSetup().fovViewmodel;
	m_View.fovViewmodel = flViewModelFov - (default_fov.GetFloat() - m_View.fov);
}

void CViewRender::DemoFreeCamera(ViewSetup &view)
{
	if (g_pEngineClient)
		g_pEngineClient->SetViewAngles(m_angDemoAngles);
	const float flFrameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	if (g_pInput)
		g_pInput->ExtraMouseSample(flFrameTime, true);
	if (g_pEngineClient)
		g_pEngineClient->GetViewAngles(m_angDemoAngles);
	Vector forward;
	Vector right;
	AnglesToVectors(m_angDemoAngles, &forward, &right, nullptr);
	const float flSpeed = flFrameTime * cl_demoviewoverride.GetFloat() * SETUP_DEMO_CAMERA_SPEED;
	if (g_pInput)
	{
		m_vecDemoOrigin += forward * (flSpeed * g_pInput->KeyState(&g_KeyForward));
		m_vecDemoOrigin -= forward * (flSpeed * g_pInput->KeyState(&g_KeyBack));
		m_vecDemoOrigin += right * (flSpeed * g_pInput->KeyState(&g_KeyMoveRight));
		m_vecDemoOrigin -= right * (flSpeed * g_pInput->KeyState(&g_KeyMoveLeft));
	}
	view.origin = m_vecDemoOrigin;
	view.angles = m_angDemoAngles;
}

void CViewRender::SetUpOverView()
{
	const float flScale = cl_leveloverview.GetFloat();
	m_View.m_bOrtho = true;
	const int nSide = static_cast<int>(flScale * SETUP_OVERVIEW_UNITS);
	const float flAspect = m_View.height > 0 ? static_cast<float>(m_View.width) / static_cast<float>(m_View.height)
											 : 1.0f;
	const int nHalfWidth = static_cast<int>(flAspect * static_cast<float>(nSide)) / 2;
	m_View.m_OrthoLeft = static_cast<float>(-nHalfWidth);
	m_View.m_OrthoTop = static_cast<float>(-(nSide / 2));
	m_View.m_OrthoRight = static_cast<float>(nHalfWidth);
	m_View.m_OrthoBottom = static_cast<float>(nSide / 2);
	m_View.angles = QAngle(90.0f, 90.0f, 0.0f);
	const int nSum = static_cast<int>(m_View.origin.z + m_View.origin.x + m_View.origin.y);
	if (nSum != m_nLastOverviewSum)
	{
		Msg("Overview: scale %.2f, pos: %.0f, %.0f, %.0f \n", flScale, m_View.origin.x, m_View.origin.y,
			m_View.origin.z);
		m_nLastOverviewSum = nSum;
	}
	m_View.m_bClearColor = true;
	if (IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr)
		pContext->SetClearColour(0, 255, 0, 255);
}

void CViewRender::UpdateCovertTransitions(const Vector &origin)
{
	m_vecLastOrigins[m_nLastOrigin] = origin;
	m_nLastOrigin = (m_nLastOrigin + 1) % RECENT_ORIGIN_COUNT;
	float flDistance = 0.0f;
	for (int i = 0; i < RECENT_ORIGIN_COUNT; ++i)
		flDistance += (m_vecLastOrigins[(i + 1) % RECENT_ORIGIN_COUNT] - m_vecLastOrigins[i]).Length();
	const float flAverage = flDistance / static_cast<float>(RECENT_ORIGIN_COUNT);
	r_DoCovertTransitions.SetValue(flAverage > r_TransitionSensitivity.GetFloat() ? 1 : 0);
}
