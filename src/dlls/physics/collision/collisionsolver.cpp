// The collision listener's answers to whether two bodies collide and how many
// more collision checks a step may make.
#include "dlls/physics/collisionevent.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "ostrum0/dbg.h"

namespace
{
// Entity pairs and body pairs share one table and are looked up by address. While there is no
// table, no pair counts as disabled.
bool SolverPairDisabled(void *pFirst, void *pSecond)
{
	return g_pPhysicsPairHash && g_pPhysicsPairHash->IsObjectPairInHash(pFirst, pSecond);
}

// Two objects of one entity: the model's solid pair rules decide.
bool SolverSameOwnerCollides(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const CBaseEntity *pOwner)
{
	// The flags are joined, so the mark on either body is enough. PHYSGAME_NO_MUTUAL_COLLISION in
	// ShouldCollide differs: both bodies must carry it.
	if ((pObject0->GetGameFlags() | pObject1->GetGameFlags()) & PHYSGAME_NO_SELF_COLLISIONS)
		return false;
	// With no physics interface, or no rules for the model, bodies of one entity do collide.
	IPhysicsSolidPairRules *pRules = g_pPhysics ? g_pPhysics->FindSolidPairRules(pOwner->GetModelIndex()) : nullptr;
	return !pRules || pRules->ShouldCollide(pObject0->GetGameIndex(), pObject1->GetGameIndex());
}

// A body that only meets pushers meets the other when it is a pusher, moved by
// physics, or static.
bool SolverMeetsPushersOnly(const IPhysicsObject *pObject, const IPhysicsObject *pOther, const CBaseEntity *pOtherOwner)
{
	// Only the flag of pObject is tested, so ShouldCollide calls this twice with the sides
	// exchanged.
	if (!(pObject->GetCallbackFlags() & PHYSCALLBACKFLAG_PUSHERS_ONLY))
		return true;
	const MoveType_t moveType = pOtherOwner->GetMoveType();
	return moveType == MOVETYPE_PUSH || moveType == MOVETYPE_QPHYSICS || pOther->IsStatic();
}

bool SolverParentsKeepApart(CBaseEntity *pEntity0, CBaseEntity *pEntity1)
{
	// Two entities without parents are left to the disabled pair test at the end of ShouldCollide.
	if (!pEntity0->GetMoveParent() && !pEntity1->GetMoveParent())
		return false;
	CBaseEntity *pRoot0 = pEntity0->GetRootMoveParent();
	CBaseEntity *pRoot1 = pEntity1->GetRootMoveParent();
	// A shared root keeps parent from child and siblings from each other. Otherwise a pair
	// disabled between the two roots, as entities or as bodies, also holds for everything attached
	// below them.
	if (pRoot0 == pRoot1 || SolverPairDisabled(pRoot0, pRoot1))
		return true;
	IPhysicsObject *pRootObject0 = pRoot0->GetPhysicsObject();
	IPhysicsObject *pRootObject1 = pRoot1->GetPhysicsObject();
	return pRootObject0 && pRootObject1 && SolverPairDisabled(pRootObject0, pRootObject1);
}

bool SolverIsPusher(CBaseEntity *pEntity)
{
	if (pEntity->GetMoveType() == MOVETYPE_PUSH)
		return true;
	if (!pEntity->GetMoveParent())
		return false;
	// A parented entity counts as a pusher unless both it and its root are moved by physics. A
	// MOVETYPE_QPHYSICS child on a MOVETYPE_PUSH root is therefore a pusher, while the same child
	// on a MOVETYPE_QPHYSICS root is not.
	return !(pEntity->GetMoveType() == MOVETYPE_QPHYSICS &&
			 pEntity->GetRootMoveParent()->GetMoveType() == MOVETYPE_QPHYSICS);
}

bool SolverHasSolidFlag(const CBaseEntity *pEntity, int flag)
{
	return pEntity->CollisionProp()->IsSolidFlagSet(flag);
}

// Not-solid entities only meet through a trigger of the other side.
bool SolverNotSolidCollides(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1)
{
	const bool bTrigger0 = SolverHasSolidFlag(pEntity0, SOLIDFLAG_TRIGGER);
	const bool bTrigger1 = SolverHasSolidFlag(pEntity1, SOLIDFLAG_TRIGGER);
	// The trigger itself may be not solid, but what it meets may not be. A not-solid trigger meets
	// a solid entity; two not-solid triggers do not meet.
	return (bTrigger0 && !SolverHasSolidFlag(pEntity1, SOLIDFLAG_NOT_SOLID)) ||
		   (bTrigger1 && !SolverHasSolidFlag(pEntity0, SOLIDFLAG_NOT_SOLID));
}

// A trigger meets only physics and brush solids and bodies moved by physics.
bool SolverTriggerMeets(const CBaseEntity *pOther)
{
	const SolidType_t solid = pOther->CollisionProp()->GetSolid();
	return solid == SOLIDTYPE_PHYSICS || solid == SOLIDTYPE_BRUSH || pOther->GetMoveType() == MOVETYPE_QPHYSICS;
}
} // namespace

// The first test that decides wins, so the order of the tests is part of the result. An early 1
// skips every later refusal: a forced collision overrides ownership, parents, solidity, groups,
// contents and disabled pairs, but not the two body flag tests before it.
int CCollisionEvent::ShouldCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *pGameData0,
								   void *pGameData1)
{
	// While this scope lives IsInCallback is true, so damage that the entity methods called below
	// raise through PhysCallbackDamage is queued instead of applied in the middle of the step.
	CCallbackScope scope(*this);
	// A body that belongs to no entity has no rules to consult and collides with everything.
	if (!pGameData0 || !pGameData1)
		return 1;
	auto *pEntity0 = static_cast<CBaseEntity *>(pGameData0);
	auto *pEntity1 = static_cast<CBaseEntity *>(pGameData1);
	if (pEntity0 == pEntity1)
		return SolverSameOwnerCollides(pObject0, pObject1, pEntity0);
	// A physics trigger hears of every body that enters it and admits by its own test.
	if ((pObject0->GetCallbackFlags() | pObject1->GetCallbackFlags()) & PHYSCALLBACKFLAG_TRIGGER)
		return 1;
	if ((pObject0->GetGameFlags() & PHYSGAME_NO_MUTUAL_COLLISION) &&
		(pObject1->GetGameFlags() & PHYSGAME_NO_MUTUAL_COLLISION))
		return 0;
	if (!SolverMeetsPushersOnly(pObject0, pObject1, pEntity1) || !SolverMeetsPushersOnly(pObject1, pObject0, pEntity0))
		return 0;
	if (pEntity0->ForcePhysicsCollide(pEntity1) || pEntity1->ForcePhysicsCollide(pEntity0))
		return 1;
	// Ownership counts in both directions, but only when both entities have an edict.
	if (pEntity0->edict() && pEntity1->edict() &&
		(pEntity0->GetOwnerEntity() == pEntity1 || pEntity1->GetOwnerEntity() == pEntity0))
		return 0;
	if (SolverParentsKeepApart(pEntity0, pEntity1))
		return 0;
	const bool bPusher0 = SolverIsPusher(pEntity0);
	const bool bPusher1 = SolverIsPusher(pEntity1);
	// A pusher only meets bodies that can be moved, and two pushers never meet.
	if ((bPusher0 && !pObject1->IsMoveable()) || (bPusher1 && !pObject0->IsMoveable()) || (bPusher0 && bPusher1))
		return 0;
	if (pEntity0->CollisionProp()->GetSolid() == SOLIDTYPE_NONE || pEntity1->CollisionProp()->GetSolid() == SOLIDTYPE_NONE)
		return 0;
	// This answer is final for not-solid entities: collision groups, contents masks and disabled
	// pairs are not consulted for them.
	if (SolverHasSolidFlag(pEntity0, SOLIDFLAG_NOT_SOLID) || SolverHasSolidFlag(pEntity1, SOLIDFLAG_NOT_SOLID))
		return SolverNotSolidCollides(pEntity0, pEntity1) ? 1 : 0;
	if ((SolverHasSolidFlag(pEntity0, SOLIDFLAG_TRIGGER) && !SolverTriggerMeets(pEntity1)) ||
		(SolverHasSolidFlag(pEntity1, SOLIDFLAG_TRIGGER) && !SolverTriggerMeets(pEntity0)))
		return 0;
	if (g_pGameRules && !g_pGameRules->ShouldCollide(pEntity0->GetCollisionGroup(), pEntity1->GetCollisionGroup()))
		return 0;
	// Each body's contents must share a bit with the mask of the other entity; one failing side is
	// enough to refuse.
	if (!(pObject0->GetContents() & pEntity1->PhysicsSolidMaskForEntity()) ||
		!(pObject1->GetContents() & pEntity0->PhysicsSolidMaskForEntity()))
		return 0;
	if (SolverPairDisabled(pEntity0, pEntity1) || SolverPairDisabled(pObject0, pObject1))
		return 0;
	return 1;
}

int CCollisionEvent::AdditionalCollisionChecks(int count)
{
	CCallbackScope scope(*this);
	// At or over the budget the answer is 0. Below it the remainder is granted: a count of 900
	// gets 1200 - 900 = 300 more, and 1200 gets none.
	if (count >= COLLISION_CHECK_BUDGET)
	{
		DevMsg(1, "QPhysics exceeded collision check limit (%d)!!!\nInterpenetration may result!\n", count);
		return 0;
	}
	DevMsg(1, "QPhysics Collision detection getting expensive, check for too many convex pieces!\n");
	return COLLISION_CHECK_BUDGET - count;
}
