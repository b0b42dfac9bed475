/*
 * Sets up a body that can be seen and has health and a human-sized box, yet obstructs nothing.
 * Spawn precaches and sets the model, runs the base spawn, and then lays its own solidity, size
 * and blood over what the base left.
 */
#include "dlls/game/npctamsel.h"

#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/collision/collisiongroups.h"

namespace
{
constexpr const char *TAMSEL_MODEL = "models/player/vt_tamsel_fakeplayer.mdl";
constexpr int TAMSEL_HEALTH = 100;
} // namespace

ENTITY_FACTORY(npc_tamsel, CNPC_Tamsel);

DATADESC_BEGIN(CNPC_Tamsel)
DATADESC_END(CNPC_Tamsel)

bool CNPC_Tamsel::ShouldCollide(int, int) const
{
	return false;
}

void CNPC_Tamsel::Precache()
{
	PrecacheModel(TAMSEL_MODEL);
}

void CNPC_Tamsel::Spawn()
{
	Precache();
	SetModel(TAMSEL_MODEL);
	BaseClass::Spawn();
	SetBlocksLOS(false);
	SetHealth(TAMSEL_HEALTH);
	SetSize(AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
	SetSolid(SOLIDTYPE_BOX);
	// The box keeps its extents but stops nothing, which agrees with ShouldCollide refusing every
	// pair.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_STEP);
	SetCollisionGroup(COLGROUP_ANY);
	SetBloodColor(BLOOD_COLOR_RED);
}
