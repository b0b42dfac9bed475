/*
 * Holds constant step tables of damage and the lookups that read them. A caller picks a curve, by
 * name or through one of the two default accessors, then passes that curve's linear or angular
 * table with its count to the step lookup. The data has static storage, so the returned pointers
 * and references stay valid for the whole run and are not to be freed. Thresholds in each table
 * must ascend, because the lookup stops at the first one above the value.
 */
#include "dlls/physics/impact/impactdamagetables.h"

#include <cstring>
#include <cstddef>

namespace
{
constexpr impactstep_t IMPACT_PLAYER_LINEAR[] = {
	{22500.0f, 5.0f}, {62500.0f, 10.0f}, {202500.0f, 20.0f}, {302500.0f, 50.0f}, {490000.0f, 100.0f},
	{1000000.0f, 500.0f},
};
constexpr impactstep_t IMPACT_PLAYER_ANGULAR[] = {
	{10000.0f, 10.0f}, {22500.0f, 20.0f}, {40000.0f, 50.0f}, {90000.0f, 500.0f},
};
constexpr impactstep_t IMPACT_VEHICLE_LINEAR[] = {
	{202500.0f, 5.0f}, {360000.0f, 10.0f}, {490000.0f, 25.0f}, {1000000.0f, 50.0f}, {2250000.0f, 100.0f},
	{4000000.0f, 500.0f},
};
constexpr impactstep_t IMPACT_NPC_LINEAR[] = {
	{22500.0f, 5.0f}, {62500.0f, 10.0f}, {122500.0f, 50.0f}, {250000.0f, 100.0f}, {1000000.0f, 500.0f},
};
constexpr impactstep_t IMPACT_NPC_ANGULAR[] = {
	{10000.0f, 10.0f}, {22500.0f, 25.0f}, {40000.0f, 50.0f}, {62500.0f, 500.0f},
};
// The last pair lies above 250000 so that the thresholds ascend and a hit of
// 250000 does the 100 of its pair.
constexpr impactstep_t IMPACT_GLASS_LINEAR[] = {
	{625.0f, 10.0f}, {2500.0f, 20.0f}, {10000.0f, 50.0f}, {40000.0f, 75.0f}, {250000.0f, 100.0f},
	{1000000.0f, 500.0f},
};
constexpr impactstep_t IMPACT_GLASS_ANGULAR[] = {
	{2500.0f, 25.0f}, {10000.0f, 50.0f}, {40000.0f, 100.0f}, {62500.0f, 500.0f},
};

// Binding the array by reference takes its length from the type, so the counts below follow when a
// pair is added or removed; a plain pointer would not compile here.
template <std::size_t N> constexpr int ImpactPairCount(const impactstep_t (&)[N])
{
	return static_cast<int>(N);
}

// The speed limits are squares: 576 is a speed of 24, 1296 a speed of 36 and 129600 a spin of 360.
// With largeMassMin at 0 every hitting object counts as large, so the falling factor can apply at
// any mass.
constexpr impactdamagecurve_t IMPACT_TABLE_PLAYER = {
	.linearTable = IMPACT_PLAYER_LINEAR, .angularTable = IMPACT_PLAYER_ANGULAR,
	.linearCount = ImpactPairCount(IMPACT_PLAYER_LINEAR), .angularCount = ImpactPairCount(IMPACT_PLAYER_ANGULAR),
	.minSpeedSqr = 576.0f, .minRotSpeedSqr = 129600.0f, .minMass = 2.0f,
	.smallMassMax = 5.0f, .smallMassCap = 5.0f, .smallMassMinSpeedSqr = 1296.0f,
	.largeMassMin = 0.0f, .largeMassScale = 1.0f, .largeMassFallingScale = 2.0f, .myMinVelocity = 320.0f,
};
// Pairs its own linear table with the player's angular one. A falling scale of 1 leaves the energy
// of a falling object as it is.
constexpr impactdamagecurve_t IMPACT_TABLE_PLAYER_VEHICLE = {
	.linearTable = IMPACT_VEHICLE_LINEAR, .angularTable = IMPACT_PLAYER_ANGULAR,
	.linearCount = ImpactPairCount(IMPACT_VEHICLE_LINEAR), .angularCount = ImpactPairCount(IMPACT_PLAYER_ANGULAR),
	.minSpeedSqr = 576.0f, .minRotSpeedSqr = 129600.0f, .minMass = 80.0f,
	.smallMassMax = 150.0f, .smallMassCap = 5.0f, .smallMassMinSpeedSqr = 1296.0f,
	.largeMassMin = 0.0f, .largeMassScale = 1.0f, .largeMassFallingScale = 1.0f, .myMinVelocity = 0.0f,
};
constexpr impactdamagecurve_t IMPACT_TABLE_NPC = {
	.linearTable = IMPACT_NPC_LINEAR, .angularTable = IMPACT_NPC_ANGULAR,
	.linearCount = ImpactPairCount(IMPACT_NPC_LINEAR), .angularCount = ImpactPairCount(IMPACT_NPC_ANGULAR),
	.minSpeedSqr = 576.0f, .minRotSpeedSqr = 129600.0f, .minMass = 2.0f,
	.smallMassMax = 5.0f, .smallMassCap = 5.0f, .smallMassMinSpeedSqr = 1296.0f,
	.largeMassMin = 500.0f, .largeMassScale = 4.0f, .largeMassFallingScale = 5.0f, .myMinVelocity = 0.0f,
};
constexpr impactdamagecurve_t IMPACT_TABLE_GLASS = {
	.linearTable = IMPACT_GLASS_LINEAR, .angularTable = IMPACT_GLASS_ANGULAR,
	.linearCount = ImpactPairCount(IMPACT_GLASS_LINEAR), .angularCount = ImpactPairCount(IMPACT_GLASS_ANGULAR),
	.minSpeedSqr = 64.0f, .minRotSpeedSqr = 129600.0f, .minMass = 2.0f,
	.smallMassMax = 1.0f, .smallMassCap = 10.0f, .smallMassMinSpeedSqr = 64.0f,
	.largeMassMin = 50.0f, .largeMassScale = 4.0f, .largeMassFallingScale = 0.0f, .myMinVelocity = 0.0f,
};

struct namedimpacttable_t
{
	const char *pszName;
	const impactdamagecurve_t *pTable;
};
// The names FindImpactDamageTable knows; a new curve needs an entry here to be found.
const namedimpacttable_t NAMED_IMPACT_TABLES[] = {
	{"player", &IMPACT_TABLE_PLAYER},
	{"player_vehicle", &IMPACT_TABLE_PLAYER_VEHICLE},
	{"npc", &IMPACT_TABLE_NPC},
	{"glass", &IMPACT_TABLE_GLASS},
};
} // namespace

const impactdamagecurve_t *FindImpactDamageTable(const char *pszName)
{
	if (!pszName)
		return nullptr;
	for (const namedimpacttable_t &named : NAMED_IMPACT_TABLES)
	{
		if (std::strcmp(named.pszName, pszName) == 0)
			return named.pTable;
	}
	return nullptr;
}

const impactdamagecurve_t &DefaultNPCImpactDamageTable()
{
	return IMPACT_TABLE_NPC;
}

const impactdamagecurve_t &DefaultPlayerImpactDamageTable()
{
	return IMPACT_TABLE_PLAYER;
}

float PhysDamageTableLookup(const impactstep_t *pTable, int count, float value)
{
	if (!pTable)
		return 0.0f;
	float damage = 0.0f;
	// With the npc linear table, a value of 100000 passes 22500 and 62500 and stops at 122500, so
	// the damage is 10. A value equal to a threshold reaches it, since only a greater one ends the
	// walk.
	for (int i = 0; i < count; ++i)
	{
		if (pTable[i].threshold > value)
			return damage;
		damage = pTable[i].damage;
	}
	return damage;
}
