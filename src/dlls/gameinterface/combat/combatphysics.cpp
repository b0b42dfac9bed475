// Physics objects that hurt a combat character: objects that hit its shadow
// hard enough, and loads that rest on it too heavily.
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/impact/physicsstress.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"

// Turns two kinds of physics contact into damage. PhysicsObjectUpdate weighs the stress on the
// character's object against that object's mass and deals a fixed crush hit when the load is too
// heavy. PhysicsShadowCollision filters a collision with another object, gets the damage from an
// impact table and reports it with a push and an attacker. The three variables tune the load
// limit, the push and its upward share.
ConVar phys_stressbodyweights("phys_stressbodyweights", "5.0", FCVAR_SHARED_VALUE);
ConVar phys_impactforcescale("phys_impactforcescale", "1.0", FCVAR_SHARED_VALUE);
ConVar phys_upimpactforcescale("phys_upimpactforcescale", "0.375", FCVAR_SHARED_VALUE);

namespace
{
constexpr float STRESS_DAMAGE = 200.0f;
// How long a thrown object's thrower counts as the one who hit with it.
constexpr float THROWN_GRACE_SECONDS = 1.0f;
} // namespace

void CBaseCombatCharacter::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	if (pPhysics && pPhysics->GetMass() > 0.0f)
	{
		physobjectstress_t stress;
		CalculateObjectStress(pPhysics, this, &stress);
		bool held = (pPhysics->GetGameFlags() & PHYSGAME_HELD_BY_PLAYER) != 0;
		// The load is measured in multiples of the object's own mass. With the default limit of 5,
		// a mass of 80 and an energy scale of 1, a stress of 480 gives 6 and hurts, while 400
		// gives exactly 5 and does not.
		if (stress.hasNonStaticStress && !held &&
			m_impactEnergyScale * stress.receivedStress / pPhysics->GetMass() > phys_stressbodyweights.GetFloat())
		{
			const ConVar *pGravity = g_pCVar ? g_pCVar->FindVar("sv_gravity") : nullptr;
			// Without the variable the push is zero, but the damage is dealt all the same.
			float gravity = pGravity ? pGravity->GetFloat() : 0.0f;
			CBaseEntity *pWorld = EntityFromEdictIndex(0);
			CTakeDamageInfo info(pWorld, pWorld, Vector(0.0f, 0.0f, -(gravity * FrameTime() * stress.receivedStress)),
								 GetAbsOrigin(), STRESS_DAMAGE, DMG_CRUSH);
			TakeDamage(info);
		}
	}
	BaseClass::PhysicsObjectUpdate(pPhysics);
}

// The index says which of the two objects in the event is this character's, so it must be 0 or 1,
// and the other object is at 1 - index.
void CBaseCombatCharacter::PhysicsShadowCollision(int index, const gamephyscontact_t *pEvent)
{
	if (!pEvent || index < 0 || index > 1)
		return;
	int otherIndex = 1 - index;
	IPhysicsObject *pOtherObject = pEvent->pObjects[otherIndex];
	CBaseEntity *pOther = EntityOfObject(pOtherObject);
	if (!pOther || pOther->m_lifeState == LIFESTATE_DYING || pOther->GetMoveType() != MOVETYPE_QPHYSICS ||
		!pOtherObject->IsMoveable() || pOther == GetGroundEntity())
		return;

	// What this character threw does not hurt it (for a second under the super physics gun).
	const bool bSuperGun = GlobalEntity_GetState(GlobalEntity_GetIndex("super_phys_gun")) == GLOBAL_ON;
	if (pOther->HasPhysicsAttacker(bSuperGun ? THROWN_GRACE_SECONDS : 0.0f) == this)
		return;

	// Players use the default player table directly; GetPhysicsImpactDamageTable is asked for
	// other characters.
	const impactdamagecurve_t &table =
		IsPlayer() ? DefaultPlayerImpactDamageTable() : GetPhysicsImpactDamageTable();
	int damageType = DMG_CRUSH;
	float damage = CalculateDefaultPhysicsDamage(index, *pEvent, table, m_impactEnergyScale, false, damageType);
	if (damage <= 0.0f)
		return;

	IPhysicsObject *pOwnObject = pEvent->pObjects[index];
	float mass = pOwnObject ? pOwnObject->GetMass() : 0.0f;
	Vector force = pEvent->postVelocity[index] * mass * phys_impactforcescale.GetFloat();
	// A driven vehicle throws what it hits upward as well.
	if (VehicleDriver(pOther))
	{
		damageType |= DMG_VEHICLE;
		// A force of (300, 0, 400) is 500 long, so with the default of 0.375 its upward part grows
		// by 187.5 to 587.5.
		force.z += force.Length() * phys_upimpactforcescale.GetFloat();
	}
	// A recent thrower gets the credit; failing that, the object counts as its own attacker.
	CBaseEntity *pAttacker = pOther->HasPhysicsAttacker(THROWN_GRACE_SECONDS);
	CTakeDamageInfo info(pOther, pAttacker ? pAttacker : pOther, force, pEvent->contactPoint, damage, damageType);
	m_nForceBone = 0;
	PhysCallbackDamage(this, info);
}

const impactdamagecurve_t &CBaseCombatCharacter::GetPhysicsImpactDamageTable()
{
	return DefaultNPCImpactDamageTable();
}
