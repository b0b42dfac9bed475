// The impact damage tables: for a collision's energy, how much damage the hit
// entity takes, with the speed, mass and fall rules each table applies, and the
// four named tables ("player", "player_vehicle", "npc", "glass").
#pragma once

// One pair of a table: from this energy on (and below the next pair's), this
// much damage.
struct impactstep_t
{
	float threshold;
	float damage;
};

struct impactdamagecurve_t
{
	const impactstep_t *linearTable;
	const impactstep_t *angularTable;
	int linearCount;
	int angularCount;
	// Squared speed and squared angular speed below which a hit does nothing;
	// the angular one is also where angular damage starts.
	float minSpeedSqr;
	float minRotSpeedSqr;
	// Lighter hitting objects do nothing.
	float minMass;
	// Hitting objects lighter than this are small: they must be at least
	// smallMassMinSpeedSqr fast (squared) and do at most smallMassCap (0: no cap).
	float smallMassMax;
	float smallMassCap;
	float smallMassMinSpeedSqr;
	// From this mass on a hitting object is large: its energy counts
	// largeMassScale times, and largeMassFallingScale more when it fell.
	float largeMassMin;
	float largeMassScale;
	float largeMassFallingScale;
	// A speed loss of the hit object above 0 and below this counts as none.
	float myMinVelocity;
};

// The table by its (case-sensitive) name; null for a null or unknown name.
const impactdamagecurve_t *FindImpactDamageTable(const char *pszName);
// The "npc" table, which is also the default.
const impactdamagecurve_t &DefaultNPCImpactDamageTable();
const impactdamagecurve_t &DefaultPlayerImpactDamageTable();

// The damage of the last pair whose threshold the value reaches: the walk stops
// at the first threshold above the value; 0 when that is the first pair or the
// table is missing, the last pair's damage when no threshold is above it.
float PhysDamageTableLookup(const impactstep_t *pTable, int count, float value);
