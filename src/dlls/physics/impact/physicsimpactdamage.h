// The damage a collision does to the entity that was hit: from the energy the
// two objects lost, by a damage table, with the game-flag rules of both objects.
#pragma once

#include "dlls/physics/impact/impactdamagetables.h"
#include "game_shared/physics/physicsgameflags.h"

struct gamephyscontact_t;

// Damage-type bits the calculation adds.
constexpr int IMPACT_DAMAGE_ANGULAR = 0x4;
constexpr int IMPACT_DAMAGE_FIXED = 0x4000000;
// The fixed damage of an object carrying PHYSGAME_FIXED_DAMAGE.
constexpr float IMPACT_FIXED_DAMAGE = 1000.0f;

// The damage by the named table ("player", "player_vehicle", "npc", "glass");
// another name warns and, like a null name, takes the "npc" table.
float CalculatePhysicsImpactDamage(int index, const gamephyscontact_t &event, float energyScale,
								   bool allowStaticDamage, int &damageType, const char *pszTableName);
// The damage object `index` of the event takes from the other object, by the
// table; the damage type (crush, with the angular and fixed bits) goes to damageType.
float CalculateDefaultPhysicsDamage(int index, const gamephyscontact_t &event, const impactdamagecurve_t &table,
									float energyScale, bool allowStaticDamage, int &damageType);
