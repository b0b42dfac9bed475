// Physics impact damage: the tables that turn the speed at which a physics
// object hits a character into damage, and the collision event a character's
// physics shadow reports.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class IPhysicsObject;

// One step of a table: at this squared speed (or squared angular speed) and
// above, this much damage.
struct impactstep_t
{
	float impulse;
	float damage;
};

struct impactdamagecurve_t
{
	const impactstep_t *linearTable;
	const impactstep_t *angularTable;
	int linearCount;
	int angularCount;
	// Below these squared speeds nothing is hurt.
	float minSpeedSqr;
	float minRotSpeedSqr;
	// Lighter objects do no damage at all.
	float minMass;
	// Objects up to this mass do at most smallMassCap, and only above their own speed.
	float smallMassMax;
	float smallMassCap;
	float smallMassMinSpeedSqr;
	// Heavier objects do their damage scaled by largeMassScale.
	float largeMassMin;
	float largeMassScale;
};

// The table of characters that are not players, and the player's own.
const impactdamagecurve_t &DefaultNPCImpactDamageTable();
const impactdamagecurve_t &DefaultPlayerImpactDamageTable();

// What the physics simulation reports when two objects collide: the two objects,
// their surface properties, whether the contact counts as a collision and as a
// shadow collision, the seconds since the pair last met and the speed at which
// they met; their velocities before and after, the contact point and the normal
// (pointing from object 0 to object 1), and the entities owning them.
struct gamephyscontact_t
{
	IPhysicsObject *pObjects[2] = {nullptr, nullptr};
	int surfaceProps[2] = {0, 0};
	bool isCollision = true;
	bool isShadowCollision = false;
	float deltaCollisionTime = 0.0f;
	float collisionSpeed = 0.0f;
	Vector preVelocity[2];
	Vector postVelocity[2];
	Vector preAngularVelocity[2];
	Vector contactPoint;
	Vector contactNormal;
	CBaseEntity *pEntities[2] = {nullptr, nullptr};
};

// The damage the other object of the event does to object `index`, by the
// table and scaled by the energy scale; 0 when it does none. The damage type
// it implies goes to *pDamageType (crush).
float CalculatePhysicsImpactDamage(int index, const gamephyscontact_t &event, const impactdamagecurve_t &table,
								   float energyScale, int *pDamageType);

// The load a physics object receives from the contacts pressing down on it, and
// whether any of it comes from an object that is not static.
struct ObjectStress
{
	float receivedLoad = 0.0f;
	bool hasNonStaticStress = false;
};
ObjectStress CalculateObjectStress(IPhysicsObject *pObject);
