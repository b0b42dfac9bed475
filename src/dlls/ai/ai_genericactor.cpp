/*
 * Spawns a scene-driven character: it loads the model, picks the collision hull from the map's
 * "hull_name", sets up movement and damage, and calls InitNPC() once all of that is in place.
 */
#include "dlls/ai/ai_genericactor.h"

#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"

#include <strings.h>

namespace
{
constexpr int GENERIC_ACTOR_HEALTH = 8;
constexpr int GENERIC_ACTOR_BLOOD = 247;
// Walks on the ground (0x1), with 0x800.
constexpr int GENERIC_ACTOR_CAPABILITIES = CAI_BaseNPC::AI_CAP_MOVE_GROUND | 0x800;
} // namespace

DATADESC_BEGIN(CGenericActor)
	DATADESC_KEY(m_strHullName, FIELD_STRING, "hull_name"),
DATADESC_END(CGenericActor)

ENTITY_FACTORY(generic_actor, CGenericActor);

void CGenericActor::Precache()
{
	if (HasText(GetModelName()))
		PrecacheModel(STRING(GetModelName()));
}

void CGenericActor::Spawn()
{
	Precache();
	SetModel(STRING(GetModelName()));
	const int hull = HasText(m_strHullName) ? AI_HullFromName(STRING(m_strHullName)) : HULL_HUMAN;
	// AI_HullFromName() hands back a hull even for a name it does not know, so comparing the names
	// tells a fallback from a real match. Letter case does not count.
	if (HasText(m_strHullName) && strcasecmp(AI_HullName(hull), STRING(m_strHullName)) != 0)
		Warning("generic_actor: unknown hull \"%s\", using %s\n", STRING(m_strHullName), AI_HullName(hull));
	// The hull type and the box size must come from the same hull.
	SetHullType(hull);
	UTIL_SetSize(this, AI_HullMins(hull), AI_HullMaxs(hull));
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
	SetMoveType(MOVETYPE_STEP);
	SetBloodColor(GENERIC_ACTOR_BLOOD);
	SetHealth(GENERIC_ACTOR_HEALTH);
	SetTakeDamage(DAMAGEMODE_FULL);
	SetNPCState(NPC_STATE_NONE);
	AddCapabilities(GENERIC_ACTOR_CAPABILITIES);
	InitNPC();
}
