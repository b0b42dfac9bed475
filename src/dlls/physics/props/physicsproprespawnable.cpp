/*
 * Makes a broken physics prop hide and return instead of being removed. Spawn records the place,
 * angles and box; a kill breaks the prop, and FinishBreak strips its body, hides it at that place
 * and schedules Materialize. That think tries until the place is free, then runs Spawn again,
 * which closes the cycle.
 */
#include "dlls/physics/props/physicsproprespawnable.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"

ENTITY_FACTORY(prop_physics_respawnable, CPhysicsPropRespawnable);

DATADESC_BEGIN(CPhysicsPropRespawnable)
	DATADESC_THINK(Materialize),
	DATADESC_KEY(m_flRespawnTime, FIELD_FLOAT, "RespawnTime"),
	// Spawn does not run on a restore: the place to come back to is saved.
	DATADESC_MEMBER(m_vecSpawnOrigin, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_angSpawnAngles, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecSpawnMins, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecSpawnMaxs, FIELD_VECTOR),
DATADESC_END(CPhysicsPropRespawnable)

void CPhysicsPropRespawnable::Spawn()
{
	BaseClass::Spawn();
	if (IsMarkedForDeletion())
		return;
	m_vecSpawnOrigin = GetAbsOrigin();
	m_angSpawnAngles = GetAbsAngles();
	m_vecSpawnMins = CollisionProp()->OBBMins();
	m_vecSpawnMaxs = CollisionProp()->OBBMaxs();
	// Only exactly 0 takes the default.
	if (m_flRespawnTime == 0.0f)
		m_flRespawnTime = DEFAULT_RESPAWN_SECONDS;
}

void CPhysicsPropRespawnable::Event_Killed(const CTakeDamageInfo &info)
{
	IPhysicsObject *pPhysics = GetPhysicsObject();
	// A held body is set free first, so that the push of the killing blow can act on it before the
	// prop breaks apart.
	if (pPhysics && !pPhysics->IsMotionEnabled())
	{
		pPhysics->EnableMotion(true);
		PhysicsObjectTakeDamage(info);
	}
	BreakApart(info.GetInflictor(), info);
}

void CPhysicsPropRespawnable::FinishBreak()
{
	DestroyPhysicsObject();
	AddEffects(EF_HIDDEN);
	// Must come before the flags are cleared, since they tell that the effect entity belongs to a
	// fire or a dissolve.
	if ((GetFlags() & (FL_BURNING | FL_BEING_DISSOLVED)) && GetEffectEntity())
		UTIL_Remove(GetEffectEntity());
	// The prop comes back whole: it may burn or dissolve again then.
	Extinguish();
	RemoveFlag(FL_BEING_DISSOLVED);
	Teleport(&m_vecSpawnOrigin, &m_angSpawnAngles, nullptr);
	// Cancels a pending launch-mark think, whose body has just been destroyed.
	SetNextThink(-1.0f, CLEAR_FLAGS_CONTEXT);
	SetThink(&CPhysicsPropRespawnable::Materialize);
	SetNextThink(CurrentTime() + m_flRespawnTime);
}

void CPhysicsPropRespawnable::Materialize()
{
	traceresult_t trace;
	// Start and end are the same, so this only tests whether the saved box is blocked at the spawn
	// place.
	UTIL_TraceHull(m_vecSpawnOrigin, m_vecSpawnOrigin, m_vecSpawnMins, m_vecSpawnMaxs, MASK_MOVE_SOLID, this, COLGROUP_ANY,
				   &trace);
	if (trace.m_bStartSolid)
	{
		SetNextThink(CurrentTime() + RETRY_SECONDS);
		return;
	}
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	Spawn();
}
