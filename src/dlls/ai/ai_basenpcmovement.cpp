// The NPC's steps of every think after the AI step: the walk along its route
// on whole ticks, the animation's advance with a fresh idle sequence when one
// ends, movement by the sequence's own motion, the physics shadow with the
// check for light objects pressed against its feet, the switch between the
// normal and the small hull, and the removal of a gibbed corpse.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_basenpcconvars.h"

#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/studio/studiomodelproperties.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <cfloat>

namespace
{
// The walk of an NPC that never moved before covers one think.
constexpr float FIRST_MOVEMENT_INTERVAL = 0.1f;
// A contact counts at the feet when the object lies this near the contact
// point and the point this near the height of the feet.
constexpr float CONTACT_OBJECT_DISTANCE = 5.0f;
constexpr float CONTACT_FEET_HEIGHT = 2.0f;
// How long the solver keeps the NPC and the object apart; shorter for an
// object the player holds.
constexpr float CONTACT_SOLVER_TIME = 0.5f;
constexpr float CONTACT_HELD_SOLVER_TIME = 0.25f;
constexpr unsigned short PHYSICS_FLAG_PLAYER_HELD = 0x4;

bool IsWalkActivity(Activity activity)
{
	return activity == ACT_WALK || activity == ACT_WALK_AIM || activity == ACT_RUN || activity == ACT_RUN_AIM;
}
} // namespace

void CAI_BaseNPC::PerformMovement()
{
	PROFILE_SCOPE("CAI_BaseNPC::PerformMovement");
	const float now = CurrentTime();
	float interval = m_flTimeLastMovement == FLT_MAX ? FIRST_MOVEMENT_INTERVAL : now - m_flTimeLastMovement;
	interval = TicksToTime(TimeToTickCount(interval));
	if (!OverrideMove(interval))
		GetNavigator()->Move(interval);
	// The navigator of this tree leaves the turn toward the ideal yaw (its
	// walking direction, a facing target) to the motor, unless a task of this
	// think turned the NPC already.
	if (!m_ScheduleState.bTaskUpdatedYaw)
		GetMotor()->UpdateYaw();
	m_flTimeLastMovement = now;
}

void CAI_BaseNPC::RunAnimationStep()
{
	if (!IsMoving() && IsWalkActivity(GetIdealActivity()))
		OnFailedToStop();
	{
		PROFILE_SCOPE_IN_GROUP("CAI_BaseNPC_RunAnimation", "Server Animation");
		if (GetStudioHeader())
		{
			StudioFrameAdvance();
			FireAnimationEvents(this);
			if (GetState() != NPC_STATE_SCRIPT && GetState() != NPC_STATE_DEAD && m_Activity == ACT_IDLE &&
				IsSequenceFinished())
			{
				const int sequence = SelectSequenceForActivity(ACT_IDLE);
				// A finished sequence chosen again starts over.
				if (sequence >= 0)
					ResetSequence(sequence);
			}
		}
	}
}

bool CAI_BaseNPC::AutoMovement(CBaseEntity *pTarget)
{
	return StepAnimationMovement(GetAnimationInterval(), pTarget);
}

bool CAI_BaseNPC::StepAnimationMovement(float interval, CBaseEntity *)
{
	if (interval <= 0.0f)
		return true;
	m_ScheduleState.bTaskRanAutomovement = true;
	bool bFinished = false;
	Vector position;
	QAngle angles;
	if (!GetMotionOverInterval(interval, bFinished, position, angles))
		return false;
	switch (GetMoveType())
	{
	case MOVETYPE_STEP:
		if (!(GetFlags() & FL_FLY) && !GetNavigator()->CanFitAtPosition(position, MASK_NPC_MOVE))
			return false;
		SetLocalOrigin(position);
		SetLocalAngles(angles);
		return true;
	case MOVETYPE_FLY:
		SetAbsVelocity((position - GetLocalOrigin()) / interval);
		return true;
	default:
		return false;
	}
}

void CAI_BaseNPC::SetupPhysicsHull()
{
	if (GetMoveType() == MOVETYPE_NONE || GetMoveType() == MOVETYPE_QPHYSICS)
		return;
	if (GetPhysicsObject())
		DestroyPhysicsObject();
	IPhysicsObject *pObject = PhysicsInitShadow(true, false);
	if (!pObject)
		return;
	if (const StudioHeader_t *pModel = GetStudioHeader())
	{
		const float mass = Studio_GetMass(*pModel);
		if (mass > 0.0f)
			pObject->SetMass(mass);
	}
	m_bCheckContacts = true;
}

bool CAI_BaseNPC::CreatePhysics()
{
	if (m_lifeState == LIFESTATE_LIVING && !GetPhysicsObject())
		SetupPhysicsHull();
	return true;
}

void CAI_BaseNPC::StartTouch(CBaseEntity *pOther)
{
	BaseClass::StartTouch(pOther);
	if (pOther && pOther->GetMoveType() == MOVETYPE_QPHYSICS)
		m_bCheckContacts = true;
}

void CAI_BaseNPC::CheckPhysicsContacts()
{
	if (FrameTime() <= 0.0f || !ai_auto_contact_solver.GetBool())
		return;
	m_bCheckContacts = false;
	IPhysicsObject *pObject = GetPhysicsObject();
	if (GetMoveType() != MOVETYPE_STEP || !pObject)
		return;
	const float feet = GetAbsOrigin().z + AI_HullMins(GetHullType()).z;
	CBaseEntity *pTaken = nullptr;
	float solverTime = CONTACT_SOLVER_TIME;
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		IPhysicsObject *pOtherObject = pSnapshot->GetObject(1);
		CBaseEntity *pOther = pOtherObject ? EntityOfObject(pOtherObject) : nullptr;
		if (!pOther || pOther == GetGroundEntity() || pOther->GetMoveType() != MOVETYPE_QPHYSICS ||
			!pOtherObject->IsMoveable() || pOtherObject->GetMass() >= AI_CONTACT_MAX_MASS)
			continue;
		m_bCheckContacts = true;
		Vector contact;
		pSnapshot->GetContactPoint(contact);
		Vector objectOrigin;
		pOtherObject->GetPosition(&objectOrigin, nullptr);
		if ((objectOrigin - contact).Length() <= CONTACT_OBJECT_DISTANCE &&
			std::fabs(contact.z - feet) <= CONTACT_FEET_HEIGHT)
		{
			pTaken = pOther;
			if (pOtherObject->GetGameFlags() & PHYSICS_FLAG_PLAYER_HELD)
				solverTime = CONTACT_HELD_SOLVER_TIME;
			break;
		}
	}
	pObject->DestroyFrictionSnapshot(pSnapshot);
	if (!pTaken)
		return;
	NPCPhysics_CreateSolver(this, pTaken, true, solverTime);
	pObject->Wake();
}

void CAI_BaseNPC::RestoreNormalHull(bool bForce)
{
	if (!m_fIsUsingSmallHull && !bForce)
		return;
	SetCollisionBounds(AI_HullMins(GetHullType()), AI_HullMaxs(GetHullType()));
	m_fIsUsingSmallHull = false;
	if (GetPhysicsObject())
		SetupPhysicsHull();
}

bool CAI_BaseNPC::SetHullSizeSmall(bool bForce)
{
	if (m_fIsUsingSmallHull && !bForce)
		return true;
	SetCollisionBounds(AI_HullSmallMins(GetHullType()), AI_HullSmallMaxs(GetHullType()));
	m_fIsUsingSmallHull = true;
	if (GetPhysicsObject())
		SetupPhysicsHull();
	return true;
}

bool CAI_BaseNPC::Event_Gibbed(const CTakeDamageInfo &info)
{
	const bool bGibbed = BaseClass::Event_Gibbed(info);
	if (bGibbed)
	{
		SetThink(static_cast<BASEPTR>(nullptr));
		UTIL_Remove(this);
	}
	return bGibbed;
}
