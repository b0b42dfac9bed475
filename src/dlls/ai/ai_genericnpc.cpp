/*
 * Spawns a plain character from any model and gives it a gun effect. Spawn() sets up the box, the
 * movement and the NPC state, then tests whether the box sits in solid. The embedded spawn flag
 * carries the answer, whether the map or the test set it, and turns the character into a
 * decoration. HandleAnimEvent() later draws a tracer and plays the sound that Precache()
 * registered.
 */
#include "dlls/ai/ai_genericnpc.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/entities/damage/damagemodes.h"
#include "game_shared/animation/animationeventrecord.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/viewvectors.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"

#include <strings.h>

namespace
{
constexpr int GENERIC_NPC_HEALTH = 8;
constexpr int GENERIC_NPC_BLOOD = 247;
constexpr float GENERIC_NPC_FIELD_OF_VIEW = 0.5f;
// Moves on the ground and turns its head.
constexpr int GENERIC_NPC_CAPABILITIES = 0x801;
// The animation event that fires the gun.
constexpr int GENERIC_NPC_EVENT_FIRE_GUN = 1;
// The muzzle and the point behind it that aims the shot.
constexpr int GENERIC_NPC_MUZZLE_ATTACHMENT = 2;
constexpr int GENERIC_NPC_MUZZLE_BACK_ATTACHMENT = 3;
constexpr float GENERIC_NPC_TRACER_START = 64.0f;
constexpr float GENERIC_NPC_TRACER_END = 4096.0f;
constexpr float GENERIC_NPC_TRACER_SPEED = 5500.0f;
constexpr const char *GENERIC_NPC_GUN_SOUND = "GenericNPC.GunSound";

// Models of the player's size, which take the player's hull.
bool IsPlayerSizedModel(const char *pszModel)
{
	return pszModel && (strcasecmp(pszModel, "models/player.mdl") == 0 || strcasecmp(pszModel, "models/holo.mdl") == 0);
}
} // namespace

ENTITY_FACTORY(monster_generic, CGenericNPC);

void CGenericNPC::Precache()
{
	BaseClass::Precache();
	if (HasText(GetModelName()))
		PrecacheModel(STRING(GetModelName()));
	PrecacheScriptSound(GENERIC_NPC_GUN_SOUND);
}

void CGenericNPC::Spawn()
{
	Precache();
	SetModel(STRING(GetModelName()));
	// The player's hull comes from the game rules; without them even a player-sized model gets the
	// human hull.
	const ViewVectors *pViews = g_pGameRules ? g_pGameRules->GetViewVectors() : nullptr;
	if (pViews && IsPlayerSizedModel(STRING(GetModelName())))
		UTIL_SetSize(this, pViews->m_vHullMin, pViews->m_vHullMax);
	else
		UTIL_SetSize(this, AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
	SetMoveType(MOVETYPE_STEP);
	SetBloodColor(GENERIC_NPC_BLOOD);
	SetHealth(GENERIC_NPC_HEALTH);
	SetTakeDamage(DAMAGEMODE_FULL);
	m_flFieldOfView = GENERIC_NPC_FIELD_OF_VIEW;
	SetNPCState(NPC_STATE_NONE);
	AddCapabilities(GENERIC_NPC_CAPABILITIES);
	InitNPC();

	// A flag already set by the map makes the test needless.
	if (!HasSpawnFlags(kGenericNpcFlagEmbedded))
	{
		traceresult_t trace;
		// A trace from the origin to itself goes nowhere and only reports whether the box already
		// overlaps something solid, so the size must be set first.
		UTIL_TraceEntity(this, GetAbsOrigin(), GetAbsOrigin(), MASK_MOVE_SOLID, &trace);
		if (trace.m_bStartSolid)
		{
			Msg("Placed npc_generic in solid!!! (%s)\n", STRING(GetModelName()));
			AddSpawnFlags(kGenericNpcFlagEmbedded);
		}
	}
	if (!HasSpawnFlags(kGenericNpcFlagEmbedded))
		return;
	// Stuck in a wall it would never move: it stays as a decoration instead.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	DestroyPhysicsObject();
}

void CGenericNPC::HandleAnimEvent(AnimationEventRecord *pEvent)
{
	// A named event of the shared registry may carry the same number.
	if (pEvent->m_nEvent != GENERIC_NPC_EVENT_FIRE_GUN || (pEvent->m_nType & ANIMEVENT_BY_NAME))
	{
		BaseClass::HandleAnimEvent(pEvent);
		return;
	}
	Vector muzzle, muzzleBack;
	QAngle angles;
	GetAttachment(GENERIC_NPC_MUZZLE_ATTACHMENT, muzzle, angles);
	// Only the two positions matter; the second call overwrites the angles, which are not used.
	GetAttachment(GENERIC_NPC_MUZZLE_BACK_ATTACHMENT, muzzleBack, angles);
	// The line from the rear attachment through the muzzle gives the direction of fire, whichever
	// way the NPC itself faces.
	Vector direction = muzzle - muzzleBack;
	VectorNormalize(direction);
	// The tracer starts 64 units ahead of the muzzle and covers 4032 units, about 0.73 seconds at
	// 5500 units a second. It is only an effect: no hit is looked for and no damage is dealt here.
	// The last argument is true for one shot in four on average.
	UTIL_Tracer(muzzle + direction * GENERIC_NPC_TRACER_START, muzzle + direction * GENERIC_NPC_TRACER_END, 0, -1,
				GENERIC_NPC_TRACER_SPEED, RandomInt(0, 3) == 0);
	CPASAttenuationFilter filter(this, GENERIC_NPC_GUN_SOUND);
	EmitSound(filter, entindex(), GENERIC_NPC_GUN_SOUND);
}
