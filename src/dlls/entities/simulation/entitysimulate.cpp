// CBaseEntity's simulation by move type: once per tick, move parent first, base
// velocity folded in, then one integrator.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/zerovector.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>

namespace
{
// The earliest move-done time: 0 and below mean none, so a move done at once
// before the entity's clock has run is still one.
constexpr float MOVE_DONE_SOONEST = 0.001f;

// The simulation by a move type that game physics integrates: the move parent
// simulated first, or the base velocity folded in, then the one integrator.
// Out of line, so that the entities that only think take a short path.
[[gnu::noinline]] void SimulateByMoveType(CBaseEntity &entity, CBaseEntity *pParent)
{
	// A ground entity that has been deleted leaves a null handle. The flag has to go first, since
	// UpdateBaseVelocity trusts it.
	if (!entity.m_hGroundEntity.Get())
		entity.RemoveFlag(FL_GROUNDED);

	if (pParent)
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MoveParent");
		// A child is placed relative to its parent, so the parent must have moved before it. If
		// the parent was already simulated this tick, its tick check makes the call return at
		// once.
		pParent->PhysicsSimulate();
	}
	else
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-BaseVelocity");
		entity.UpdateBaseVelocity();
		// No conveyor set the flag this tick, yet base velocity is left over: the entity has come
		// off its conveyor and keeps the push as its own velocity. With a base speed of 100 and a
		// frame time of 0.02, the factor is 1.01 and 101 is added.
		if (!(entity.m_fFlags & FL_HAS_BASE_VELOCITY) && !IsZeroVector(entity.m_vecBaseVelocity))
		{
			entity.SetAbsVelocity(entity.GetAbsVelocity() + entity.m_vecBaseVelocity * (1.0f + FrameTime() * 0.5f));
			entity.SetBaseVelocity(Vector(0, 0, 0));
		}
		// Cleared each time, so a conveyor must set it again next tick; otherwise the branch above
		// turns what remains into ordinary velocity.
		entity.RemoveFlag(FL_HAS_BASE_VELOCITY);
	}

	switch (entity.m_MoveType)
	{
	case MOVETYPE_NONE:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_NONE");
		entity.PhysicsRigidChild();
		break;
	}
	case MOVETYPE_STEP:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_STEP");
		entity.PhysicsStep();
		break;
	}
	case MOVETYPE_FLY:
	case MOVETYPE_BALLISTIC:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_FLY");
		entity.PhysicsFly();
		break;
	}
	case MOVETYPE_CUSTOM:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_CUSTOM");
		entity.PhysicsCustom();
		break;
	}
	case MOVETYPE_PUSH:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_PUSH");
		entity.PhysicsPusher();
		break;
	}
	case MOVETYPE_NOCLIP:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_NOCLIP");
		entity.PhysicsNoclip();
		break;
	}
	default:
		Warning("PhysicsSimulate: %s bad movetype %d", entity.GetClassname(), entity.m_MoveType);
		break;
	}
}
} // namespace

void CBaseEntity::PhysicsSimulate()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsSimulate");
	int tick = CurrentTick();
	// An entity can be reached twice in a tick, from the simulation list and through a child. The
	// tick is stored before any work, so a nested call returns here as well.
	if (m_nSimulationTick == tick)
		return;
	m_nSimulationTick = tick;

	CBaseEntity *pParent = GetMoveParent();
	// These entities have nothing to integrate here and only think. A parented MOVETYPE_NONE
	// entity takes the long path, because its parent may carry it into triggers.
	if ((m_MoveType == MOVETYPE_NONE && !pParent) || m_MoveType == MOVETYPE_QPHYSICS)
	{
		PhysicsNone();
		return;
	}
	SimulateByMoveType(*this, pParent);
}

void CBaseEntity::UpdateBaseVelocity()
{
	if (!(m_fFlags & FL_GROUNDED))
		return;
	CBaseEntity *pGround = m_hGroundEntity.Get();
	if (!pGround || !(pGround->GetFlags() & FL_CONVEYOR_BELT))
		return;
	// Several conveyors within one tick add up.
	Vector velocity = pGround->GetGroundVelocityToApply();
	// The flag tells this tick's base velocity from an old one: if set, the belt's velocity is
	// added to it, otherwise it replaces it.
	if (m_fFlags & FL_HAS_BASE_VELOCITY)
		velocity += m_vecBaseVelocity;
	AddFlag(FL_HAS_BASE_VELOCITY);
	SetBaseVelocity(velocity);
}

void CBaseEntity::PhysicsNone()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsNone");
	PhysicsRunThink(THINK_RUN_ALL);
}

void CBaseEntity::PhysicsRigidChild()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsRigidChild");
	// Taken before the thinks run, so that the trigger check also covers a move made by a think.
	const Vector prevOrigin = GetAbsOrigin();
	if (!PhysicsRunThink(THINK_RUN_ALL))
		return;
	PROFILE_SCOPE("CBaseEntity::PhysicsRigidChild-2");
	PhysicsTouchTriggers(&prevOrigin);
	MovePhysicsShadow(true, FrameTime());
}

void CBaseEntity::PhysicsNoclip()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsNoclip");
	if (!PhysicsRunThink(THINK_RUN_ALL))
		return;
	IntegrateAngles(FrameTime());
	// The position is set directly with no trace, so nothing blocks the move.
	SetLocalOrigin(m_vecOrigin + m_vecVelocity * FrameTime());
}

void CBaseEntity::PhysicsCustom()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsCustom");
	PhysicsWaterTest();
	if (!PhysicsRunThink(THINK_RUN_ALL))
		return;
	CBaseEntity *pGround = GetGroundEntity();
	// Moving up, or having no ground that can be stood on, puts the entity in the air before its
	// custom move.
	if (m_vecVelocity.z > 0.0f || !pGround || !pGround->IsStandable())
		SetGroundEntity(nullptr);

	const Vector oldOrigin = GetAbsOrigin();
	Vector newPosition = oldOrigin;
	Vector newVelocity = GetAbsVelocity();
	QAngle newAngles = GetAbsAngles();
	QAngle newAngVelocity = GetLocalAngularVelocity();
	// The hook works on copies. Velocity and angles are stored as they come back, but the position
	// only serves to work out a displacement, which PhysicsPushEntity then traces, so the move can
	// still be blocked.
	PerformCustomPhysics(&newPosition, &newVelocity, &newAngles, &newAngVelocity);
	SetAbsVelocity(newVelocity);
	SetAbsAngles(newAngles);
	SetLocalAngularVelocity(newAngVelocity);

	traceresult_t trace;
	PhysicsPushEntity(newPosition - GetAbsOrigin(), &trace);
	PhysicsClampVelocity();
	// The whole trace was inside solid, so the entity is stopped dead instead of building up speed
	// in place.
	if (trace.m_bAllSolid)
	{
		SetAbsVelocity(Vector(0, 0, 0));
		SetLocalAngularVelocity(QAngle(0, 0, 0));
		return;
	}
	// Touches during the push can free the edict, so it is checked before the water test. An
	// entity with no edict goes on to the test.
	if (!edict() || !edict()->IsFree())
		PhysicsWaterTransition();
}

void CBaseEntity::IntegrateAngles(float dt)
{
	SetLocalAngles(QAngle(m_angRotation.x + dt * m_vecAngVelocity.x, m_angRotation.y + dt * m_vecAngVelocity.y,
						  m_angRotation.z + dt * m_vecAngVelocity.z));
}

// The default leaves the copies unchanged, so a class without its own override is pushed by a zero
// displacement.
void CBaseEntity::PerformCustomPhysics(Vector *, Vector *, QAngle *, QAngle *)
{
}

bool CBaseEntity::NeedsGamePhysics() const
{
	if (IsPlayer())
		return true;
	switch (m_MoveType)
	{
	case MOVETYPE_NONE:
	case MOVETYPE_QPHYSICS:
		return false;
	// A pusher needs simulating only while a move-done time is pending.
	case MOVETYPE_PUSH:
		return m_flMoveDoneTime > 0.0f;
	default:
		return true;
	}
}

void CBaseEntity::RefreshGamePhysicsFlag()
{
	bool simulating = NeedsGamePhysics();
	// The flag has the opposite sense to the local, so differing values mean it is already right.
	// The think manager is thus told only of real changes.
	if (simulating != IsEFlagSet(ENTFLAG_NO_GAME_SIMULATION))
		return;
	if (simulating)
		RemoveEFlags(ENTFLAG_NO_GAME_SIMULATION);
	else
		AddEFlags(ENTFLAG_NO_GAME_SIMULATION);
	SimThink_EntityChanged(this);
}

void CBaseEntity::SetMoveDoneTime(float delay)
{
	// The time is on the entity's local clock: a delay of 0.5 at local time 2 gives 2.5. A
	// negative delay stores -1, which cancels the move.
	m_flMoveDoneTime = delay >= 0.0f ? std::max(m_flLocalTime + delay, MOVE_DONE_SOONEST) : -1.0f;
	// A pusher's need for simulation depends on the time just stored, so the flag has to follow
	// it.
	RefreshGamePhysicsFlag();
}

void CBaseEntity::ClearPlayerSimulation()
{
	// The player is found through the handle, so the entity must leave that player's list before
	// the handle is cleared.
	if (CBasePlayer *pPlayer = ToBasePlayer(m_hSimulatingPlayer.Get()))
		pPlayer->RemoveFromPlayerSimulationList(this);
	m_hSimulatingPlayer = nullptr;
	SetNetworked(m_bIsPlayerSimulated, false);
}
