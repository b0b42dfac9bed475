// The impact-damage tables of characters and the damage a collision does by them.
#include "dlls/gameinterface/combat/physicsimpactdamage.h"

#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"

#include <algorithm>
#include <iterator>

namespace
{

// Squared speeds (units per second) and the damage from them.
constexpr impactstep_t NPC_LINEAR[] = {
	{150.0f * 150.0f, 5.0f},  {250.0f * 250.0f, 10.0f}, {350.0f * 350.0f, 50.0f},
	{500.0f * 500.0f, 100.0f}, {1000.0f * 1000.0f, 500.0f},
};
// Thresholds are squared and must rise from step to step, since DamageForSpeed stops at the first
// one not reached. A squared speed of 60000 passes 40000 but not 62500 and gives 50.
constexpr impactstep_t NPC_ANGULAR[] = {
	{100.0f * 100.0f, 35.0f}, {200.0f * 200.0f, 50.0f}, {250.0f * 250.0f, 500.0f},
};
// Gentler than the NPC steps in the middle range: at speed 400 (squared 160000) a player takes 10,
// an NPC 50.
constexpr impactstep_t PLAYER_LINEAR[] = {
	{150.0f * 150.0f, 5.0f},  {250.0f * 250.0f, 10.0f}, {450.0f * 450.0f, 20.0f},
	{550.0f * 550.0f, 50.0f}, {700.0f * 700.0f, 100.0f}, {1000.0f * 1000.0f, 500.0f},
};
constexpr impactstep_t PLAYER_ANGULAR[] = {
	{100.0f * 100.0f, 10.0f}, {150.0f * 150.0f, 20.0f}, {200.0f * 200.0f, 50.0f}, {300.0f * 300.0f, 500.0f},
};

// The values are positional and must follow the member order of impactdamagecurve_t. The counts
// come from the arrays, so adding a step needs no other edit.
constexpr impactdamagecurve_t NPC_TABLE = {
	NPC_LINEAR, NPC_ANGULAR, static_cast<int>(std::size(NPC_LINEAR)), static_cast<int>(std::size(NPC_ANGULAR)),
	24.0f * 24.0f, 360.0f * 360.0f, 2.0f, 30.0f, 1.0f, 300.0f * 300.0f, 500.0f, 2.0f,
};
// Differs from NPC_TABLE only in its step arrays and their counts.
constexpr impactdamagecurve_t PLAYER_TABLE = {
	PLAYER_LINEAR, PLAYER_ANGULAR, static_cast<int>(std::size(PLAYER_LINEAR)),
	static_cast<int>(std::size(PLAYER_ANGULAR)), 24.0f * 24.0f, 360.0f * 360.0f, 2.0f, 30.0f, 1.0f,
	300.0f * 300.0f, 500.0f, 2.0f,
};

// The damage of the highest step the squared speed reaches; 0 below the first.
float DamageForSpeed(const impactstep_t *pTable, int count, float speedSqr)
{
	float damage = 0.0f;
	for (int i = 0; i < count && speedSqr >= pTable[i].impulse; ++i)
		damage = pTable[i].damage;
	return damage;
}
} // namespace

const impactdamagecurve_t &DefaultNPCImpactDamageTable()
{
	return NPC_TABLE;
}

const impactdamagecurve_t &DefaultPlayerImpactDamageTable()
{
	return PLAYER_TABLE;
}

// Takes the larger of the linear and the angular damage, adjusts it for the other object's mass
// and applies energyScale last.
float CalculatePhysicsImpactDamage(int index, const gamephyscontact_t &event, const impactdamagecurve_t &table,
								   float energyScale, int *pDamageType)
{
	// Set before the early returns, so the caller gets a type even when the damage is 0.
	if (pDamageType)
		*pDamageType = DMG_CRUSH;
	if (index < 0 || index > 1)
		return 0.0f;
	int other = 1 - index;
	IPhysicsObject *pOther = event.pObjects[other];
	// A missing object weighs 0 and so fails any positive minMass.
	float otherMass = pOther ? pOther->GetMass() : 0.0f;
	if (otherMass < table.minMass)
		return 0.0f;

	// The speed at which the other object closes on this one.
	Vector relative = event.preVelocity[other] - event.preVelocity[index];
	float speedSqr = relative.LengthSqr();
	float angularSqr = event.preAngularVelocity[other].LengthSqr();
	float damage = 0.0f;
	if (speedSqr >= table.minSpeedSqr)
		damage = DamageForSpeed(table.linearTable, table.linearCount, speedSqr);
	if (angularSqr >= table.minRotSpeedSqr)
		damage = std::max(damage, DamageForSpeed(table.angularTable, table.angularCount, angularSqr));

	if (otherMass <= table.smallMassMax)
	{
		// A light object must also be fast enough to hurt at all, whatever its spin, and its
		// damage is capped.
		if (speedSqr < table.smallMassMinSpeedSqr)
			return 0.0f;
		damage = std::min(damage, table.smallMassCap);
	}
	else if (otherMass >= table.largeMassMin)
		damage *= table.largeMassScale;
	// Scaling comes after the cap, so an energyScale above 1 can lift a light object's damage over
	// smallMassCap.
	return damage * energyScale;
}
