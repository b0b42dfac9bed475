/*
 * Draws the 3D sky box as a small scene of its own: the level's view is scaled into the sky
 * camera's space, visibility is limited to that camera's area, and the class's world and
 * renderable passes run on the result. The engine's area bits and the current draw flags are
 * replaced on the way and put back at the end. The early returns come before any change, so false
 * means that nothing was drawn or altered.
 */
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/glowoverlay.h"
#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/viewdrawflags.h"
#include "cl_dll/view/viewfog.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum0/vprof.h"

namespace
{
constexpr int SKYBOX_AREA_BYTES = 32;
// The sky camera's area when the level has none.
constexpr int SKYBOX_NO_AREA = 255;
constexpr float SKYBOX_ZNEAR = 0.5f;
constexpr float SKYBOX_ZFAR = 18000.0f;

// Where a point of the level lies in the sky box the sky camera shows.
Vector SkyboxPointOf(const Vector &point, const sky3dparams_t &sky)
{
	// With a scale of 16 and a sky origin x of 100, a point at x 1600 lands at 1600 / 16 + 100 =
	// 200. A scale of 0 or less leaves the point unscaled, which avoids a division by zero.
	const Vector scaled = sky.scale > 0 ? point * (1.0f / static_cast<float>(sky.scale)) : point;
	return scaled + sky.origin;
}

// The view of the sky box from the view of the level.
ViewSetup SkyboxViewOf(const ViewSetup &view, const sky3dparams_t &sky)
{
	// The angles and the field of view stay the level's, so the sky lines up with it.
	ViewSetup skyView = view;
	skyView.m_bClearDepth = true;
	skyView.zNear = SKYBOX_ZNEAR;
	skyView.zFar = SKYBOX_ZFAR;
	skyView.origin = SkyboxPointOf(view.origin, sky);
	skyView.originUnreflected = SkyboxPointOf(view.originUnreflected, sky);
	return skyView;
}
} // namespace

bool CViewRender::Draw3dSkyboxworld(const ViewSetup &view)
{
	PROFILE_SCOPE_IN_GROUP("CViewRender::Draw3dSkyboxworld", "3D Skybox");
	if (!r_3dsky.GetBool() || !g_pRenderView || !g_pRenderView->IsSkyVisibleFrom(view.origin))
		return false;
	const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer || pPlayer->m_Local.m_skybox3d.area == SKYBOX_NO_AREA)
		return false;
	const sky3dparams_t &sky = pPlayer->m_Local.m_skybox3d;

	unsigned char savedAreaBits[SKYBOX_AREA_BYTES] = {};
	g_pRenderView->GetAreaBits(savedAreaBits, SKYBOX_AREA_BYTES);
	unsigned char skyAreaBits[SKYBOX_AREA_BYTES] = {};
	// One bit per area: area 10 sets bit 2 of byte 1. A number outside 0 to 255 would write past
	// the array, so it leaves all bits clear.
	if (sky.area >= 0 && sky.area < SKYBOX_AREA_BYTES * 8)
		skyAreaBits[sky.area / 8] = static_cast<unsigned char>(1u << (sky.area % 8));
	g_pRenderView->SetAreaBits(skyAreaBits, SKYBOX_AREA_BYTES);

	const ViewSetup skyView = SkyboxViewOf(view, sky);
	EnableSkyboxFog();
	// Visibility starts from the sky camera, not from the scaled eye, which may lie elsewhere.
	g_pRenderView->ComputeVisibility(false, 1, &sky.origin);
	g_pRenderView->SetupView3D(skyView, VIEW_CLEAR_DEPTH | (skyView.m_bClearColor ? VIEW_CLEAR_COLOR : 0),
							   m_Frustum);
	SetupCurrentView(skyView.origin, skyView.angles, VIEW_ID_3DSKY);
	GameSystems_PreRender();

	ClientWorldListInfo_t info;
	CRenderList &renderList = SceneRenderList();
	BuildWorldRenderLists(nullptr, info, true, true, -1);
	ComputeTranslucentLeaves(info);
	SetupRenderList(nullptr, info, renderList);
	const int nSavedDrawFlags = m_nCurrentDrawFlags;
	const int nWorldFlags = VDF_WATER | VDF_ABOVEWATER | VDF_UNDERWATER;
	m_nCurrentDrawFlags |= r_skybox.GetBool() ? (nWorldFlags | VDF_SKYBOX) : nWorldFlags;
	DrawWorld(info, renderList, m_nCurrentDrawFlags, 0.0f);
	DrawOpaqueRenderables(renderList);
	DrawTranslucentRenderables(info, renderList, m_nCurrentDrawFlags, true);

	DisableFog();
	CGlowOverlay::UpdateSkyOverlays(skyView.zFar);
	PixelVisibility_EndView();
	g_pRenderView->SetAreaBits(savedAreaBits, SKYBOX_AREA_BYTES);
	m_nCurrentDrawFlags = nSavedDrawFlags;
	AllowCurrentViewAccess(false);
	return true;
}
