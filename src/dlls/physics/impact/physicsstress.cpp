/*
 * Measures how hard an object is being pressed by what touches it, expressed as a mass. Contact
 * forces are first summed as vectors per touching entity, with one group for fixed things and one
 * for contacts that are thrown away. The groups are then split per axis into a part that pushes
 * the object and a part that cancels out and squeezes it. An object driven by a controller gets a
 * correction for the force its motion needs before everything is divided by gravity.
 */
#include "dlls/physics/impact/physicsstress.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicsplayercontroller.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Contacts with static or fixed objects, and contacts that do not count.
constexpr int STRESS_GROUP_FIXED = 0;
// Real entity groups start right after this index, which both StressGroupOf and hasNonStaticStress
// rely on.
constexpr int STRESS_GROUP_IGNORED = 1;

struct stressgroup_t
{
	CBaseEntity *pEntity;
	Vector force;
};

bool StressMovesByPhysics(const CBaseEntity *pEntity)
{
	return pEntity && pEntity->GetMoveType() == MOVETYPE_QPHYSICS;
}

// Whether the entity lets a contact with the other object go uncounted.
bool IgnoresStressContact(CBaseEntity *pEntity, CBaseEntity *pContacted, const IPhysicsObject *pOther)
{
	if (pOther->GetGameFlags() & PHYSGAME_HELD_BY_PLAYER)
		return true;
	CBaseCombatCharacter *pCharacter = pEntity ? pEntity->GetCombatCharacter() : nullptr;
	if (!pCharacter)
		return false;
	// The time is read from the touching object's own entity, while the relation is asked about
	// pContacted, which may be that entity's owner.
	const CBaseEntity *pOtherEntity = EntityOfObject(pOther);
	return pCharacter->IRelationType(pContacted) == D_LI ||
		   (pOtherEntity && CurrentTime() <= pOtherEntity->m_flNavIgnoreUntilTime);
}

// Answers an index rather than a pointer, because adding a group may move the vector's storage.
// The search skips the two reserved groups, whose entity is null.
int StressGroupOf(std::vector<stressgroup_t> &groups, CBaseEntity *pContacted)
{
	for (size_t i = STRESS_GROUP_IGNORED + 1; i < groups.size(); ++i)
	{
		if (groups[i].pEntity == pContacted)
			return static_cast<int>(i);
	}
	groups.push_back({pContacted, Vector(0.0f, 0.0f, 0.0f)});
	return static_cast<int>(groups.size() - 1);
}

void GatherStressGroups(IPhysicsObject *pObject, CBaseEntity *pEntity, std::vector<stressgroup_t> &groups)
{
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	if (!pSnapshot)
		return;
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		float force = pSnapshot->GetNormalForce();
		if (force <= 0.0f)
			continue;
		IPhysicsObject *pOther = pSnapshot->GetObject(1);
		CBaseEntity *pContacted = EntityOfObject(pOther);
		if (!pContacted)
			pContacted = GetWorldEntity();
		// Things with the same owner fall into one group, so their forces are added up together.
		if (pContacted && pContacted->GetOwnerEntity())
			pContacted = pContacted->GetOwnerEntity();
		int group = STRESS_GROUP_FIXED;
		if (pOther && pOther->IsMoveable())
		{
			if (IgnoresStressContact(pEntity, pContacted, pOther))
				group = STRESS_GROUP_IGNORED;
			else
			{
				group = StressGroupOf(groups, pContacted);
				// When neither side moves by physics the force is dropped, but the group already
				// exists, so the contact still counts for hasNonStaticStress.
				if (!StressMovesByPhysics(pEntity) && !StressMovesByPhysics(EntityOfObject(pOther)))
					force = 0.0f;
			}
		}
		Vector normal;
		pSnapshot->GetSurfaceNormal(normal);
		// Adding vectors lets opposite pushes from one entity cancel: 100 from the left and 100
		// from the right leave 0.
		groups[group].force += normal * force;
	}
	// The snapshot is owned here and must be given back; the loop skips contacts with continue, so
	// it has no exit past this.
	pObject->DestroyFrictionSnapshot(pSnapshot);
}

// The velocity the object is being driven at, by its shadow or the player's controller.
Vector DesiredStressVelocity(IPhysicsObject *pObject, CBaseEntity *pEntity)
{
	// Stays zero when nothing drives the object, which makes the needed force 0 and skips the
	// correction in CalculateObjectStress.
	Vector velocity(0.0f, 0.0f, 0.0f);
	if (IPhysicsShadowController *pShadow = pObject->GetShadowController())
		pShadow->GetDesiredVelocity(&velocity);
	else if ((pObject->GetCallbackFlags() & PHYSCALLBACKFLAG_PLAYER_CONTROLLED) && pEntity && pEntity->IsPlayer())
	{
		CBasePlayer *pPlayer = ToBasePlayer(pEntity);
		if (pPlayer && pPlayer->m_pPhysicsController)
			pPlayer->m_pPhysicsController->GetShadowVelocity(&velocity);
	}
	return velocity;
}

// Falls back to 1 without an environment or gravity, so the callers' divisions never meet a zero.
float StressGravity()
{
	if (!physenv)
		return 1.0f;
	Vector gravity;
	physenv->GetGravity(&gravity);
	const float length = gravity.Length();
	return length > 0.0f ? length : 1.0f;
}
} // namespace

float CalculateObjectStress(IPhysicsObject *pObject, CBaseEntity *pEntity, physobjectstress_t *pOut)
{
	std::vector<stressgroup_t> groups = {{nullptr, Vector(0.0f, 0.0f, 0.0f)}, {nullptr, Vector(0.0f, 0.0f, 0.0f)}};
	GatherStressGroups(pObject, pEntity, groups);
	groups[STRESS_GROUP_IGNORED].force.Init();

	float total = 0.0f;
	Vector positive(0.0f, 0.0f, 0.0f);
	Vector negative(0.0f, 0.0f, 0.0f);
	for (const stressgroup_t &group : groups)
	{
		// The total adds lengths, so opposing groups do not cancel in it. A floor pushing up with
		// 300 and a crate pushing down with 100 give a total of 400, a net of 200 and a balanced
		// part of 100.
		total += group.force.Length();
		for (int axis = 0; axis < 3; ++axis)
		{
			if (group.force[axis] > 0.0f)
				positive[axis] += group.force[axis];
			else
				negative[axis] -= group.force[axis];
		}
	}
	Vector net;
	Vector balanced;
	for (int axis = 0; axis < 3; ++axis)
	{
		net[axis] = std::fabs(positive[axis] - negative[axis]);
		balanced[axis] = std::min(positive[axis], negative[axis]);
	}

	if (!StressMovesByPhysics(pEntity) && pObject->IsMoveable())
	{
		const float timestep = physenv ? physenv->GetSimulationTimestep() : 0.0f;
		// The force that would bring the mass to the desired speed within one step: speed 100,
		// step 0.01 and mass 10 need 100000.
		const float needed =
			timestep > 0.0f ? DesiredStressVelocity(pObject, pEntity).Length() / timestep * pObject->GetMass() : 0.0f;
		const float netLength = net.Length();
		if (needed > 0.0f && netLength < needed)
		{
			// The further net falls short of the needed force, the more is added. With 25000 of
			// 100000, three quarters of net, 18750, is added to it and taken from the total and
			// the balanced part, the latter not below 0.
			const Vector added = net * (1.0f - netLength / needed);
			const float addedLength = added.Length();
			net += added;
			total -= addedLength;
			const float balancedLength = balanced.Length();
			balanced *= balancedLength > 0.0f ? std::max(balancedLength - addedLength, 0.0f) / balancedLength : 0.0f;
		}
	}

	const float gravity = StressGravity();
	// Force over gravity gives mass: 30000 at a gravity of 600 is 50.
	total /= gravity;
	net /= gravity;
	balanced /= gravity;

	const float mass = pObject->GetMass();
	if (pObject->IsMoveable())
	{
		// Only half of what exceeds the object's own mass counts: mass 50 under a total of 80
		// gives 65.
		if (total > mass)
			total = mass + (total - mass) * 0.5f;
	}
	else
	{
		// An object that cannot move takes the whole net push as received stress and exerts none.
		balanced = net;
		net.Init();
		if (!pObject->IsStatic())
			total += mass;
	}
	if (pOut)
	{
		pOut->exertedStress = net.Length();
		pOut->receivedStress = balanced.Length();
		pOut->hasNonStaticStress = groups.size() > STRESS_GROUP_IGNORED + 1;
	}
	return total;
}
