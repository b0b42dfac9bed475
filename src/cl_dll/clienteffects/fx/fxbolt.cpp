#include "cl_dll/clienteffects/fx/fxbolt.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clienteffects/tempents/tempentmodels.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "game_shared/effectdata.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/soundchannels.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// The partition list of the entities the client's effects respond to.
constexpr SpatialPartitionListMask_t BOLT_PARTITION_LIST = 8;
// What a bolt's path is traced against.
constexpr unsigned int BOLT_TRACE_MASK = 0x46004003;
// How far back along its flight the bolt looks for a ragdoll.
constexpr float BOLT_BACK_TRACE = 128.0f;
// The model sits this far back from the impact point.
constexpr float BOLT_SET_BACK = 8.0f;
constexpr const char *BOLT_MODEL = "models/crossbow_bolt.mdl";
constexpr const char *BOLT_SKEWER_SOUND = "Weapon_Crossbow.BoltSkewer";
// A pinned bone weighs this much more than before.
constexpr float PINNED_BONE_MASS_SCALE = 2.0f;
// A single-player bolt stays until its die time is cleared; others go after a while.
constexpr float SINGLE_PLAYER_BOLT_SECONDS = 1.0f;
constexpr float MULTIPLAYER_BOLT_SECONDS = 30.0f;

// The ragdoll bone the trace crossed; null when it crossed none.
IPhysicsObject *CrossedRagdollBone(C_BaseEntity &entity, const traceresult_t &trace)
{
	if (trace.m_nPhysicsBone < 0)
		return nullptr;
	C_BaseAnimating *pAnimating = entity.GetBaseAnimating();
	CRagdoll *pRagdoll = pAnimating ? pAnimating->GetRagdoll() : nullptr;
	if (!pRagdoll || trace.m_nPhysicsBone >= pRagdoll->ElementCount())
		return nullptr;
	IPhysicsObject *pBone = pRagdoll->GetElementObject(trace.m_nPhysicsBone);
	return pBone && trace.m_flFraction < 1.0f ? pBone : nullptr;
}

// Joins the bone to the world: the impact point held where the trace crossed the bone.
void PinToWorld(IPhysicsObject &world, IPhysicsObject &bone, const Vector &impactPoint, const Vector &bonePoint)
{
	bone.SetMass(bone.GetMass() * PINNED_BONE_MASS_SCALE);
	balljointdesc_t joint;
	joint.constraintPosition[0] = Vector(0.0f, 0.0f, 0.0f);
	joint.constraintPosition[1] = Vector(0.0f, 0.0f, 0.0f);
	world.WorldToLocal(&joint.constraintPosition[0], impactPoint);
	bone.WorldToLocal(&joint.constraintPosition[1], bonePoint);
	if (physenv)
		physenv->CreateBallsocketConstraint(&world, &bone, joint);
}

void PlaySkewerSound(C_BaseEntity &entity)
{
	CPASAttenuationFilter filter(&entity);
	EmitSoundParams params;
	params.m_nChannel = CHAN_VOICE;
	params.m_pSoundName = BOLT_SKEWER_SOUND;
	params.m_flVolume = 1.0f;
	params.m_SoundLevel = SNDLVL_NORM;
	params.m_pOrigin = &entity.GetAbsOrigin();
	C_BaseEntity::EmitSound(filter, entity.entindex(), params);
}

bool HasOnePlayerSlot()
{
	return !g_pFrameState || g_pFrameState->m_nMaxClients < 2;
}

void PlaceBoltModel(const Vector &point, const Vector &direction)
{
	if (!g_pTempEnts)
		return;
	QAngle angles;
	VectorToAngles(direction, angles);
	const bool bSinglePlayer = HasOnePlayerSlot();
	g_pTempEnts->SpawnTempModel(TempEntModelOfName(BOLT_MODEL), point - direction * BOLT_SET_BACK, angles,
								Vector(0.0f, 0.0f, 0.0f),
								bSinglePlayer ? SINGLE_PLAYER_BOLT_SECONDS : MULTIPLAYER_BOLT_SECONDS,
								bSinglePlayer ? LTE_NEVER_DIE : 0);
}
} // namespace

CRagdollBoltEnumerator::CRagdollBoltEnumerator(const raydesc_t &ray, const Vector &impactPoint)
	: m_Ray(ray), m_vecImpactPoint(impactPoint)
{
}

IterationRetval_t CRagdollBoltEnumerator::EnumElement(IHandleEntity *pHandleEntity)
{
	C_BaseEntity *pEntity =
		pHandleEntity ? ClientEntityList().GetBaseEntityFromHandle(pHandleEntity->GetRefEHandle()) : nullptr;
	if (!pEntity || !g_pEngineTrace)
		return ITERATION_CONTINUE;
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	trace.m_nPhysicsBone = -1;
	g_pEngineTrace->ClipRayToEntity(m_Ray, BOLT_TRACE_MASK, pHandleEntity, &trace);
	IPhysicsObject *pBone = CrossedRagdollBone(*pEntity, trace);
	IPhysicsObject *pWorld = pBone ? ClientPhysicsSystem().GetWorldPhysicsObject() : nullptr;
	if (!pWorld)
		return ITERATION_CONTINUE;
	PinToWorld(*pWorld, *pBone, m_vecImpactPoint, trace.m_vecEndPos);
	PlaySkewerSound(*pEntity);
	return ITERATION_STOP;
}

void FX_BoltImpact(const Vector &point, const Vector &direction)
{
	raydesc_t ray;
	ray.Init(point, point - direction * BOLT_BACK_TRACE);
	CRagdollBoltEnumerator ragdolls(ray, point);
	if (g_pSpatialPartition)
		g_pSpatialPartition->EnumerateElementsAlongRay(BOLT_PARTITION_LIST, ray, false, &ragdolls);
	PlaceBoltModel(point, direction);
}

void BoltImpactCallback(const CEffectData &data)
{
	FX_BoltImpact(data.m_vOrigin, data.m_vNormal);
}

namespace
{
CClientEffectRecord s_BoltImpactEffect("BoltImpact", BoltImpactCallback);
} // namespace
