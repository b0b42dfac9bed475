// The physics prop's network class "CPhysicsProp" with its receive table
// "DT_PhysicsProp", and its drawing.
#include "cl_dll/clientworld/physprops/c_physicsprop.h"

#include "cl_dll/animation/c_baseanimatingconvars.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/collisionwireframe.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "game_shared/physics/physmodelsolid.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <cstddef>

// When off, sleeping props are neither baked nor drawn with static lighting.
ConVar r_PhysPropStaticLighting("r_PhysPropStaticLighting", "1");
ConVar r_visualizeproplightcaching("r_visualizeproplightcaching", "0");

namespace
{
// Red, green, blue and alpha, as passed to SetColorModulation.
constexpr float PHYSPROP_ASLEEP_TINT[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float PHYSPROP_AWAKE_TINT[4] = {1.0f, 0.0f, 0.0f, 1.0f};
} // namespace

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_PhysicsProp, DT_BreakableProp)
	MakeRecvPropBool("m_bAwake", static_cast<int>(offsetof(C_PhysicsProp, m_bAwake))),
RECEIVE_TABLE_END(DT_PhysicsProp);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_PhysicsProp, DT_PhysicsProp, CPhysicsProp)

int C_PhysicsProp::InternalDrawModel(int flags)
{
	PROFILE_SCOPE_IN_GROUP("C_PhysicsProp::InternalDrawModel", "Unaccounted");
	const modeldata_t *pModel = GetModel();
	if (!pModel || !g_pModelInfo)
		return 0;
	// Anything but a studio model has no static lighting to bake here, so the base class draws it
	// and the sleep state stays unrecorded.
	if (g_pModelInfo->GetModelType(pModel) != MODELKIND_STUDIO)
		return C_BaseAnimating::InternalDrawModel(flags);
	if (!GetStudioHeader() || !g_pModelRender)
		return 0;
	// This runs before the draw, so that the fresh lighting and the debug tint already apply to
	// it.
	UpdateSleepLighting(CreateModelInstance());
	if (!m_bAwake && r_PhysPropStaticLighting.GetBool())
		flags |= IQEngineModel::DRAW_STATIC_LIGHTING;
	const int drawn =
		g_pModelRender->DrawModel(flags, this, entindex(), GetModelIndex(), GetDrawOrigin(), GetDrawAngles());
	if (qcollide_wireframe.GetBool())
		DrawPhysicsWireframe();
	// Recorded only after UpdateSleepLighting has compared the two; set earlier, no change would
	// ever be seen. The early returns above skip it, so a change that came while nothing was drawn
	// is still noticed at the next real draw.
	m_bAwakeLastDrawn = m_bAwake;
	return drawn;
}

void C_PhysicsProp::UpdateSleepLighting(unsigned short hInstance)
{
	// Only a change since the last draw goes on: awake then and asleep now bakes once, and the
	// following draws while asleep find both values equal and return here.
	if (!r_PhysPropStaticLighting.GetBool() || m_bAwake == m_bAwakeLastDrawn)
		return;
	const bool bFellAsleep = !m_bAwake;
	// Waking needs no bake, since InternalDrawModel leaves out the static lighting flag for an
	// awake prop.
	if (bFellAsleep)
		g_pModelRender->RecomputeStaticLighting(hInstance);
	if (r_visualizeproplightcaching.GetBool() && g_pRenderView)
		g_pRenderView->SetColorModulation(bFellAsleep ? PHYSPROP_ASLEEP_TINT : PHYSPROP_AWAKE_TINT);
}

void C_PhysicsProp::DrawPhysicsWireframe()
{
	// A ragdoll has its own elements and placements, so the prop's single placement would not fit
	// them.
	if (CRagdoll *pRagdoll = GetRagdoll())
	{
		pRagdoll->DrawCollisionWireframe();
		return;
	}
	const CPhysCollisionSet *pCollide = PhysModelCollisionSet(GetModelIndex());
	IQPhysicsCollision *pCollision = physcollision;
	// One placement can stand for one solid only; models with none or several draw no wireframe.
	if (!pCollide || !pCollision || pCollision->CollisionSetSolidCount(pCollide) != 1)
		return;
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(GetAbsAngles(), GetAbsOrigin(), placement);
	// Unlike the ragdolls' wireframes, this one is drawn without a material.
	DrawCollisionWireframeSolid(pCollision->CollisionSetSolid(pCollide, 0), nullptr, placement);
}
