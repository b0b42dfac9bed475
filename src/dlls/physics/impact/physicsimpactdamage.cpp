/*
 * Turns one collision into damage for one of its two objects. The named entry point only resolves
 * the table and hands over to the default calculation, which first lets the game flags of both
 * objects rule the hit out or fix its damage, then applies the table's mass and speed minimums.
 * What is left is angular damage from the other object's spin plus linear damage from the energy
 * of both, divided by the victim's mass. The order of the flag checks matters, as an early return
 * hides the later rules.
 */
#include "dlls/physics/impact/physicsimpactdamage.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/players.h"
#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

namespace
{
// Engine flag of entities that refuse the fixed damage of PHYSGAME_FIXED_DAMAGE.
constexpr int ENTFLAG_REFUSES_FIXED_IMPACT_DAMAGE = 0x8000000;
// One of these bits on an object is enough, since ImpactHasFlags answers true when any bit of the
// mask is set.
constexpr unsigned short PHYSGAME_NEVER_DAMAGES = PHYSGAME_NO_MUTUAL_COLLISION | PHYSGAME_HELD_BY_PLAYER |
												   PHYSGAME_NO_IMPACT_DAMAGE;
// The energy scale of a hit on an entity that floats in a fluid.
constexpr float FLOATING_ENERGY_SCALE = 3.0f;
constexpr float HEAVY_ENERGY_SCALE = 2.0f;

bool ImpactHasFlags(const IPhysicsObject *pObject, unsigned short flags)
{
	return (pObject->GetGameFlags() & flags) != 0;
}

// The summed mass of the entity's physics objects, and whether any of them never damages.
float ImpactEntityMass(CBaseEntity *pEntity, bool &neverDamages)
{
	IPhysicsObject *objects[MAX_PHYSICS_OBJECTS];
	const int count = pEntity ? pEntity->GetPhysicsObjectList(objects, MAX_PHYSICS_OBJECTS) : 0;
	float mass = 0.0f;
	neverDamages = false;
	for (int i = 0; i < count; ++i)
	{
		mass += objects[i]->GetMass();
		// One flagged object marks the whole entity, and later objects cannot clear it. A null
		// entity has no objects and so gives mass 0 and false.
		neverDamages = neverDamages || ImpactHasFlags(objects[i], PHYSGAME_NEVER_DAMAGES);
	}
	return mass;
}

// The other object's energy, with the large-mass and falling factors.
float OtherImpactEnergy(const gamephyscontact_t &event, int other, float otherMass, const impactdamagecurve_t &table)
{
	// This is a difference of speeds, not of vectors: an object arriving at 300 and leaving at 100
	// counts 200 whatever its new direction, and one that bounces off at full speed counts 0.
	const float dvo = event.preVelocity[other].Length() - event.postVelocity[other].Length();
	float energy = dvo * dvo * otherMass;
	if (otherMass < table.largeMassMin)
		return energy;
	energy *= table.largeMassScale;
	const float verticalChange = event.preVelocity[other].z - event.postVelocity[other].z;
	// Only an object that was moving down and was slowed in that direction counts as falling; dvo
	// above 0 also guards the division. In the npc table a straight drop from 400 to 0 gives a
	// ratio of 1 and a factor of 1 x (5 - 1) + 1 = 5, on top of the large-mass scale of 4.
	if (dvo > 0.0f && event.preVelocity[other].z < 0.0f && verticalChange < 0.0f)
		energy *= std::fabs(verticalChange / dvo) * (table.largeMassFallingScale - 1.0f) + 1.0f;
	return energy;
}

// Dividing the energy by the victim's mass makes heavier victims take less from the same hit. For
// an object in a player's hands the mass comes from the player when that is above 0, otherwise
// from the object itself.
float ImpactOwnInverseMass(IPhysicsObject *pOwn)
{
	if (!pOwn->IsMoveable())
		return 1.0f / pOwn->GetMass();
	if (ImpactHasFlags(pOwn, PHYSGAME_HELD_BY_PLAYER))
	{
		CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
		const float heldMass = pPlayer ? pPlayer->CarriedObjectMass(pOwn) : 0.0f;
		if (heldMass > 0.0f)
			return 1.0f / heldMass;
	}
	return pOwn->GetMass() > 0.0f ? 1.0f / pOwn->GetMass() : 0.0f;
}

float AngularImpactDamage(const gamephyscontact_t &event, int other, float otherAngSqr, float energyScale,
						  const impactdamagecurve_t &table, int &damageType)
{
	// The caller passes 0 for an object without PHYSGAME_ANGULAR_DAMAGE, so such an object gets no
	// further.
	if (otherAngSqr <= table.minRotSpeedSqr)
		return 0.0f;
	// The inertia is the body's own; the library gives the spin in world space.
	const Vector inertia = event.pObjects[other]->GetInertia();
	Vector angular;
	event.pObjects[other]->WorldToLocalVector(&angular, event.preAngularVelocity[other]);
	const float value = (std::fabs(inertia.x * angular.x) + std::fabs(inertia.y * angular.y) +
						 std::fabs(inertia.z * angular.z)) *
						energyScale;
	const float damage = PhysDamageTableLookup(table.angularTable, table.angularCount, value);
	if (damage > 0.0f)
		damageType |= IMPACT_DAMAGE_ANGULAR;
	return damage;
}
} // namespace

float CalculatePhysicsImpactDamage(int index, const gamephyscontact_t &event, float energyScale,
								   bool allowStaticDamage, int &damageType, const char *pszTableName)
{
	const impactdamagecurve_t *pTable = FindImpactDamageTable(pszTableName);
	if (!pTable)
	{
		if (pszTableName)
			Warning("Failed to find custom physics damage table name: %s\n", pszTableName);
		pTable = &DefaultNPCImpactDamageTable();
	}
	return CalculateDefaultPhysicsDamage(index, event, *pTable, energyScale, allowStaticDamage, damageType);
}

float CalculateDefaultPhysicsDamage(int index, const gamephyscontact_t &event, const impactdamagecurve_t &table,
									float energyScale, bool allowStaticDamage, int &damageType)
{
	damageType = DMG_CRUSH;
	if (index < 0 || index > 1)
		return 0.0f;
	const int other = 1 - index;
	IPhysicsObject *pOwn = event.pObjects[index];
	IPhysicsObject *pOther = event.pObjects[other];
	if (!pOwn || !pOther)
		return 0.0f;
	CBaseEntity *pOwnEntity = EntityOfObject(pOwn);
	CBaseEntity *pOtherEntity = EntityOfObject(pOther);
	// Parts of one entity do not hurt each other; two objects that both have no entity end here
	// too.
	if (pOwnEntity == pOtherEntity)
		return 0.0f;

	if (ImpactHasFlags(pOther, PHYSGAME_NO_CHARACTER_DAMAGE) && pOwnEntity &&
		(pOwnEntity->IsNPC() || pOwnEntity->IsPlayer()))
		return 0.0f;
	// A side effect, not a result: the ragdoll part gets back its motion from before it met the
	// player, and the calculation goes on.
	if (ImpactHasFlags(pOther, PHYSGAME_RAGDOLL_PART) && pOwnEntity && pOwnEntity->IsPlayer())
		pOther->SetVelocity(&event.preVelocity[other], &event.preAngularVelocity[other]);
	// This comes before the energy scale and the never-damages test, so fixed damage is dealt even
	// at a scale of 0.
	if (ImpactHasFlags(pOther, PHYSGAME_FIXED_DAMAGE) &&
		!(pOwnEntity && pOwnEntity->IsEFlagSet(ENTFLAG_REFUSES_FIXED_IMPACT_DAMAGE)))
	{
		damageType |= IMPACT_DAMAGE_FIXED;
		return IMPACT_FIXED_DAMAGE;
	}
	if (energyScale <= 0.0f || ImpactHasFlags(pOther, PHYSGAME_NEVER_DAMAGES))
		return 0.0f;

	float otherMass = pOther->GetMass();
	// The object is one part of a larger entity, so the whole entity's mass strikes, and one part
	// that never damages spares the victim.
	if (ImpactHasFlags(pOther, PHYSGAME_ONE_OF_MANY))
	{
		bool neverDamages = false;
		otherMass = ImpactEntityMass(pOtherEntity, neverDamages);
		if (neverDamages)
			return 0.0f;
	}
	if (ImpactHasFlags(pOwn, PHYSGAME_HELD_BY_PLAYER))
	{
		if (pOtherEntity && pOtherEntity->IsPlayer())
			return 0.0f;
		allowStaticDamage = false;
	}
	if (ImpactHasFlags(pOther, PHYSGAME_HEAVY))
	{
		// This mass, 500 in the npc table, is just enough for OtherImpactEnergy to apply the
		// large-mass scale.
		otherMass = table.largeMassMin;
		energyScale = std::max(energyScale, HEAVY_ENERGY_SCALE);
	}

	const float otherSpeedSqr = event.preVelocity[other].LengthSqr();
	const float otherAngSqr =
		ImpactHasFlags(pOther, PHYSGAME_ANGULAR_DAMAGE) ? event.preAngularVelocity[other].LengthSqr() : 0.0f;
	if (!allowStaticDamage)
	{
		if (otherMass < table.minMass)
			return 0.0f;
		if (otherMass < table.smallMassMax && otherSpeedSqr < table.smallMassMinSpeedSqr)
			return 0.0f;
		// A slow object still passes when it spins fast enough; both must be below their limits to
		// end here.
		if (otherSpeedSqr < table.minSpeedSqr && otherAngSqr < table.minRotSpeedSqr)
			return 0.0f;
	}
	if (pOwnEntity && pOwnEntity->IsFloating() && pOtherEntity != GetWorldEntity())
		energyScale = std::max(energyScale, FLOATING_ENERGY_SCALE);

	float damage = AngularImpactDamage(event, other, otherAngSqr, energyScale, table, damageType);

	float dv = event.preVelocity[index].Length() - event.postVelocity[index].Length();
	// In the player table a loss of 300 is dropped, while a loss of 320 counts in full.
	if (dv > 0.0f && dv < table.myMinVelocity)
		dv = 0.0f;
	const float energy = pOwn->GetMass() * dv * dv + OtherImpactEnergy(event, other, otherMass, table);
	// For example, by the npc table a 50 mass object losing 300 against a 100 mass victim that
	// loses no speed gives 50 x 90000 / 100 = 45000 at scale 1, which is 5 damage.
	damage += PhysDamageTableLookup(table.linearTable, table.linearCount, ImpactOwnInverseMass(pOwn) * energy * energyScale);

	// The cap covers the sum of angular and linear damage: in the npc table an object of mass 4
	// does at most 5. Static objects are exempt.
	if (!pOther->IsStatic() && otherMass < table.smallMassMax && table.smallMassCap > 0.0f)
		damage = std::clamp(damage, 0.0f, table.smallMassCap);
	return damage;
}
