// Reading an impact, tracing it into the entity hit with its decal, and the
// ragdoll push along the shot.
#include "cl_dll/clienteffects/fx/fximpacts.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/effectdata.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/ihandleentity.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/ispatialpartition.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
// What a shot meets.
constexpr unsigned int kMaskImpactShot = 0x46004003;
// The partition list of the entities the client's effects respond to.
constexpr SpatialPartitionListMask_t kPartitionClientResponsive = 8;
// How far past the hit point the impact trace reaches.
constexpr float kImpactTraceOvershoot = 8.0f;
// The decal the world and entities without a decal of their own take.
constexpr const char *kDefaultImpactDecal = "Impact.Concrete";

// A fraction of 1 means nothing was hit. Zeroing alone would read as a hit right at the start, so
// a clip that never runs must leave this 1 behind.
traceresult_t ClearedTrace()
{
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	return trace;
}

// The static prop a world hit names by its hit box; -1 for none.
int StaticPropOf(const C_BaseEntity *pEntity, int hitbox)
{
	// Hit box 0 on the world is the world itself, and the props are counted from 1: hit box 5
	// names prop 4.
	return pEntity && pEntity->IsWorld() && hitbox != 0 ? hitbox - 1 : -1;
}

// Clips against just the one target already known to be hit, not the whole scene. With no target
// or no service the trace is left as it came in.
void ClipShotToTarget(const raydesc_t &ray, C_BaseEntity *pEntity, int hitbox, traceresult_t &trace)
{
	const int staticProp = StaticPropOf(pEntity, hitbox);
	if (staticProp >= 0)
	{
		if (g_pStaticPropMgr)
			g_pStaticPropMgr->ClipRayToStaticProp(ray, kMaskImpactShot, staticProp, trace);
		return;
	}
	if (g_pEngineTrace && pEntity)
		g_pEngineTrace->ClipRayToEntity(ray, kMaskImpactShot, pEntity, &trace);
}

// False when the material has no decal.
bool DecalShotTarget(const Vector &origin, const Vector &start, const Vector &end, int gameMaterial, int damageType,
					 int hitbox, C_BaseEntity *pEntity, traceresult_t &trace, int maxDecalLOD)
{
	const int decalIndex = DecalSystem().GetDecalIndexForName(GetImpactDecalName(pEntity, gameMaterial, damageType));
	if (decalIndex == -1)
		return false;
	const int staticProp = StaticPropOf(pEntity, hitbox);
	if (staticProp >= 0)
	{
		if (g_pStaticPropMgr)
			g_pStaticPropMgr->AddDecalToStaticProp(start, end, staticProp, decalIndex, true, trace);
	}
	else if (pEntity)
		pEntity->AddDecal(start, end, origin, hitbox, decalIndex, true, trace, maxDecalLOD);
	// Also reached when there was no entity to mark. The trace then still has its fraction of 1,
	// which the caller treats as a miss.
	return true;
}
} // namespace

CRagdollEnumerator::CRagdollEnumerator(const raydesc_t &ray, int damageType) : m_Ray(ray), m_iDamageType(damageType)
{
}

// Continues past everything that is not a ragdoll the ray really strikes, and stops at the first
// that is, so one shot pushes at most one ragdoll.
IterationRetval_t CRagdollEnumerator::EnumElement(IHandleEntity *pHandleEntity)
{
	C_BaseEntity *pEntity =
		pHandleEntity ? ClientEntityList().GetBaseEntityFromHandle(pHandleEntity->GetRefEHandle()) : nullptr;
	// A ragdoll made this very tick is passed over, and the search goes on to the next element.
	if (!pEntity || IsRagdollNewThisTick(pEntity))
		return ITERATION_CONTINUE;
	C_BaseAnimating *pAnimating = pEntity->GetBaseAnimating();
	if (!pAnimating || !pAnimating->IsRagdoll() || !g_pEngineTrace)
		return ITERATION_CONTINUE;
	traceresult_t trace = ClearedTrace();
	g_pEngineTrace->ClipRayToEntity(m_Ray, kMaskImpactShot, pHandleEntity, &trace);
	if (trace.m_flFraction >= 1.0f)
		return ITERATION_CONTINUE;
	pAnimating->ImpactTrace(&trace, m_iDamageType, nullptr);
	m_bHit = true;
	return ITERATION_STOP;
}

// Unpacks the record into the caller's variables and returns the entity, which is null when the
// index finds none. The outputs are filled in either case.
C_BaseEntity *ReadImpactData(const CEffectData &data, Vector &origin, Vector &start, Vector &shotDir,
							 short &surfaceProp, int &gameMaterial, int &damageType, int &hitbox)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(data.m_nEntIndex);
	origin = data.m_vOrigin;
	start = data.m_vStart;
	shotDir = origin - start;
	VectorNormalize(shotDir);
	surfaceProp = data.m_nSurfaceProp;
	IQPhysicsSurfaceProps *pSurfaces = SimulationSurfaceProps();
	const surfaceprops_t *pSurface = pSurfaces ? pSurfaces->GetSurfaceData(surfaceProp) : nullptr;
	// An unknown surface, or no surface table, gives material 0.
	gameMaterial = pSurface ? pSurface->m_nGameMaterial : 0;
	damageType = data.m_nDamageType;
	hitbox = data.m_nHitBox;
	return pEntity;
}

// Pushes ragdolls first, then either clips the ray or places a decal, depending on the flags. A
// false result does not prove that nothing was marked: a ragdoll in the way can turn a hit that
// left its decal into false.
bool TraceBulletImpact(const Vector &origin, const Vector &start, int gameMaterial, int damageType, int hitbox,
					   C_BaseEntity *pEntity, traceresult_t &trace, int flags, int maxDecalLOD)
{
	trace = ClearedTrace();
	Vector direction = origin - start;
	const float length = VectorNormalize(direction);
	// The ray must run past the hit point, or it could end just short of the surface. From (0, 0,
	// 0) to a hit at (100, 0, 0) it ends at (108, 0, 0).
	const Vector end = start + direction * (length + kImpactTraceOvershoot);
	const bool bClientMade = pEntity && pEntity->IsClientCreated();
	// A client-created target skips the ragdoll push altogether, so it can never be reported as
	// blocked by one.
	const bool bRagdollHit = !bClientMade && AffectRagdollsAlongRay(origin, start, damageType);
	if (flags & kImpactTraceOnly)
	{
		raydesc_t ray;
		ray.Init(start, end);
		ClipShotToTarget(ray, pEntity, hitbox, trace);
	}
	else if (!DecalShotTarget(origin, start, end, gameMaterial, damageType, hitbox, pEntity, trace, maxDecalLOD))
		return false;
	if (trace.m_flFraction == 1.0f)
		return false;
	// When a ragdoll took the shot, the hit behind it is reported only if the caller asked for
	// that.
	return !bRagdollHit || (flags & kImpactReportThroughRagdoll);
}

// The ray ends exactly at the hit point, without the overshoot of the impact trace, so ragdolls
// beyond it are not looked for.
bool AffectRagdollsAlongRay(const Vector &origin, const Vector &start, int damageType)
{
	raydesc_t ray;
	ray.Init(start, origin);
	CRagdollEnumerator ragdolls(ray, damageType);
	if (g_pSpatialPartition)
		g_pSpatialPartition->EnumerateElementsAlongRay(kPartitionClientResponsive, ray, false, &ragdolls);
	return ragdolls.IsHit();
}

// An entity chooses its own decal by damage type and material, and no entity means the default.
// The name is then translated for the material, so the result may differ from both.
const char *GetImpactDecalName(C_BaseEntity *pEntity, int gameMaterial, int damageType)
{
	const char *pszDecal = pEntity ? pEntity->DamageDecal(damageType, gameMaterial) : kDefaultImpactDecal;
	return DecalSystem().TranslateDecalForGameMaterial(pszDecal, static_cast<char>(gameMaterial));
}
