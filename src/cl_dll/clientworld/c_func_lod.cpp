// The distance-culled brush's network class "CFunc_LOD" with its receive table
// "DT_Func_LOD", and the test the renderer asks each frame.
#include "cl_dll/clientworld/c_func_lod.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/fades.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/viewrenderconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cstddef>

ConVar lod_TransitionDist("lod_TransitionDist", "800");
ConVar lod_Enable("lod_Enable", "1");

namespace
{
// The planes of the view a hidden change is tested against (the far plane is not).
constexpr int kLodTestedViewPlanes = 5;

// The distance from the view, scaled by the local player's zoom.
float LodViewDistance(const Vector &point)
{
	float flDistance = (point - CurrentViewOrigin()).Length();
	if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
		flDistance *= pPlayer->GetFOVDistanceFactor();
	return flDistance;
}
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_Func_LOD, DT_BaseEntity)
	MakeRecvPropFloat("m_fDisappearDist", offsetof(C_Func_LOD, m_fDisappearDist)),
RECEIVE_TABLE_END(DT_Func_LOD);

CLIENT_NETCLASS_REGISTER(C_Func_LOD, DT_Func_LOD, CFunc_LOD)

bool C_Func_LOD::LODTest()
{
	if (lod_Enable.GetInt() == 0)
		return true;
	const float flDistance = LodViewDistance(WorldSpaceCenter());
	if (flDistance < m_fDisappearDist)
	{
		m_bLastDrawn = true;
		m_iLastRange = 0;
		return true;
	}
	if (flDistance >= m_fDisappearDist + lod_TransitionDist.GetFloat())
	{
		m_iLastRange = 1;
		m_bLastDrawn = false;
		return false;
	}
	if (r_DoCovertTransitions.GetInt() == 0 && !IsOutOfView())
		return m_bLastDrawn;
	if (m_iLastRange == 0)
		m_bLastDrawn = false;
	else if (m_iLastRange == 1)
		m_bLastDrawn = true;
	return m_bLastDrawn;
}

unsigned char C_Func_LOD::GetClientSideFade()
{
	return ComputeEntityFade(this, m_fDisappearDist, m_fDisappearDist + lod_TransitionDist.GetFloat(), 1.0f);
}

bool C_Func_LOD::IsOutOfView()
{
	if (!g_pViewRender)
		return false;
	Vector mins;
	Vector maxs;
	GetRenderBounds(mins, maxs);
	const Vector centre = GetDrawOrigin() + (mins + maxs) * 0.5f;
	const float flRadius = (maxs - mins).Length() * 0.5f;
	const ViewFrustum_t &frustum = g_pViewRender->GetFrustum();
	return IsSphereOutsidePlanes(&frustum.m_Planes[0].m_vecNormal.x, kLodTestedViewPlanes, centre, flRadius);
}
