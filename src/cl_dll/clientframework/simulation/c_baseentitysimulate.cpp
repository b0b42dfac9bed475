// The client entity's simulation by move type: once per tick, move parent
// first, base velocity folded in, then one integrator. Pushers, noclip and
// physics-driven entities only think on the client.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/tracerecords.h"

void C_BaseEntity::PhysicsSimulate()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsSimulate");
	const int tick = SimulationTickCount();
	if (m_nSimulationTick == tick)
		return;
	// Stamped before any work, so a call that comes back to this entity in the same tick, from a
	// think or from a child simulating its parent, returns at once.
	m_nSimulationTick = tick;

	C_BaseEntity *pParent = GetMoveParent();
	if ((m_MoveType == MOVETYPE_NONE && !pParent) || m_MoveType == MOVETYPE_QPHYSICS)
	{
		RunThinkFunctions(THINK_RUN_ALL);
		return;
	}
	// The ground entity may have gone since the last tick; the flag must not outlive it.
	if (!m_hGroundEntity.Get())
		m_fFlags &= ~FL_GROUNDED;

	if (pParent)
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MoveParent");
		// The parent may come later in the caller's order; running it now lets the child work from
		// this tick's parent position, and the parent's own turn then does nothing.
		pParent->PhysicsSimulate();
	}
	else
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-BaseVelocity");
		// Base velocity stays separate only while the flag is set again before each tick.
		// Otherwise it joins the entity's own velocity once, with half a frame extra: 100 at a
		// frame time of 0.02 adds 101.
		if (!(m_fFlags & FL_HAS_BASE_VELOCITY) && m_vecBaseVelocity != Vector(0, 0, 0))
		{
			SetAbsVelocity(GetAbsVelocity() + m_vecBaseVelocity * (1.0f + SimulationFrameTime() * 0.5f));
			m_vecBaseVelocity = Vector(0, 0, 0);
		}
		m_fFlags &= ~FL_HAS_BASE_VELOCITY;
	}

	switch (m_MoveType)
	{
	case MOVETYPE_NONE:
	{
		// Reached only with a move parent; the parentless case returned above.
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_NONE");
		PhysicsRigidChild();
		break;
	}
	case MOVETYPE_STEP:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_STEP");
		PhysicsStepMove();
		break;
	}
	case MOVETYPE_FLY:
	case MOVETYPE_BALLISTIC:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_FLY");
		PhysicsFlyMove();
		break;
	}
	case MOVETYPE_PUSH:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_PUSH");
		RunThinkFunctions(THINK_RUN_ALL);
		break;
	}
	case MOVETYPE_NOCLIP:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_NOCLIP");
		RunThinkFunctions(THINK_RUN_ALL);
		break;
	}
	case MOVETYPE_CUSTOM:
	{
		PROFILE_SCOPE("CBaseEntity::PhysicsSimulate-MOVETYPE_CUSTOM");
		PhysicsCustomMove();
		break;
	}
	default:
		Warning("PhysicsSimulate: %s bad movetype %d", SimulationClassName(this), m_MoveType);
		break;
	}
}

void C_BaseEntity::PhysicsStepMove()
{
	// Contexts run before the base think here, the reverse of THINK_RUN_ALL.
	RunThinkFunctions(THINK_RUN_ALL_BUT_BASE);
	RunThinkFunctions(THINK_RUN_BASE_ONLY);
}

void C_BaseEntity::PhysicsRigidChild()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsRigidChild");
	CalcAbsolutePosition();
	RunThinkFunctions(THINK_RUN_ALL);
}

void C_BaseEntity::PhysicsCustomMove()
{
	ApplyWaterCurrent();
	// False means a think marked the entity for deletion, so it is not moved.
	if (!RunThinkFunctions(THINK_RUN_ALL))
		return;
	C_BaseEntity *pGround = GetGroundEntity();
	if (m_vecVelocity.z > 0.0f || !pGround || !pGround->IsStandable())
		SetGroundEntity(nullptr);

	Vector newPosition = GetAbsOrigin();
	Vector newVelocity = m_vecVelocity;
	QAngle newAngles = GetAbsAngles();
	Vector newAngVelocity = m_vecAngVelocity;
	// Works on copies. Velocities and angles are stored directly afterwards, but the new position
	// only becomes the length of a push, so the sweep can stop the entity short of it.
	PerformCustomPhysics(&newPosition, &newVelocity, &newAngles, &newAngVelocity);
	SetLocalVelocity(newVelocity);
	SetAbsAngles(newAngles);
	SetLocalAngularVelocity(newAngVelocity);

	traceresult_t trace;
	PushEntity(newPosition - GetAbsOrigin(), &trace);
	CheckVelocity();
	// The whole sweep lay inside something solid: the entity loses its motion and skips the water
	// check.
	if (trace.m_bAllSolid)
	{
		SetLocalVelocity(Vector(0, 0, 0));
		SetLocalAngularVelocity(Vector(0, 0, 0));
		return;
	}
	CheckWaterTransition();
}

void C_BaseEntity::ApplyAngularVelocity(float time)
{
	// Each angle advances by its own rate, without wrapping here: 90 degrees a second over 0.1 s
	// adds 9.
	SetLocalAngles(QAngle(m_angRotation.x + time * m_vecAngVelocity.x, m_angRotation.y + time * m_vecAngVelocity.y,
						  m_angRotation.z + time * m_vecAngVelocity.z));
}
