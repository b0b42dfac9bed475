// How a combat character dies: the killing blow, the death activity, gibbing,
// fading and becoming a ragdoll, and the input that tells a killer of its kill.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/physics/constraints/ragdollmagnet.h"
#include "dlls/physics/gib.h"
#include "dlls/physics/ragdolls/ragdollcreation.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/random.h"

namespace
{
constexpr int DMG_REMOVENORAGDOLL = 0x400000;
// A vehicle's hit lifts a victim's ragdoll from at least this far above its feet.
constexpr float VEHICLE_RAGDOLL_MIN_HIT_HEIGHT = 24.0f;
constexpr int DMG_DISSOLVE = 0x4000000;
constexpr int DISSOLVE_NORMAL = 0;
constexpr int DISSOLVE_ELECTRICAL = 1;
constexpr float CORPSE_FADE_DELAY = 10.0f;
constexpr float KILLED_NPC_DELAY = 0.3f;
// Pieces a gibbed corpse throws besides a human's head.
constexpr int CORPSE_GIB_COUNT = 4;

// Whether the engine's variable exists and is 0.
bool ConVarIsOff(const char *pszName)
{
	// A variable that does not exist does not count as off, so gibbing goes ahead without it.
	const ConVar *pVar = g_pCVar ? g_pCVar->FindVar(pszName) : nullptr;
	return pVar && pVar->GetInt() == 0;
}

// Whether the model has a sequence for the activity.
bool HasSequenceFor(CBaseAnimating *pAnimating, Activity activity)
{
	return pAnimating->SelectSequenceForActivity(activity) >= 0;
}

Activity DirectionalDeath(float facing)
{
	if (facing > 0.3f)
		return ACT_DIEFORWARD;
	if (facing <= -0.3f)
		return ACT_DIEBACKWARD;
	return ACT_DIESIMPLE;
}
} // namespace

// Turns the killing blow into a body: works out the push, with the best ragdoll magnet's pull
// added, then dissolves the character or hands it to BecomeRagdoll.
void CBaseCombatCharacter::Event_Killed(const CTakeDamageInfo &info)
{
	m_lifeState = LIFESTATE_DYING;
	Vector force = CalcDamageForceVector(info);
	if (CRagdollMagnet *pMagnet = CRagdollMagnet::FindBestMagnet(this))
		force += pMagnet->GetForceVector(this);

	if (HasSpawnFlags(kNpcFlagDropHealthKit))
		CBaseEntity::Create("item_healthvial", GetAbsOrigin(), GetAbsAngles());
	EmitSound("BaseCombatCharacter.StopWeaponSounds");
	// Gibbing is left to OnTakeDamage, which asks ShouldGib again after this returns; a ragdoll
	// made here would be a second body.
	if (ShouldGib(info))
		return;

	if ((info.GetDamageType() & DMG_DISSOLVE) && CanTurnIntoRagdoll())
	{
		int style = (info.GetDamageType() & DMG_SHOCK) ? DISSOLVE_ELECTRICAL : DISSOLVE_NORMAL;
		Dissolve(nullptr, CurrentTime(), false, style);
	}

	if (CBaseEntity *pAttacker = info.GetAttacker())
		g_InputEventQueue.AddEventEntity(pAttacker, "KilledNPC", KILLED_NPC_DELAY, this, this);

	// A dissolving body leaves no ragdoll of its own, whatever started the dissolve.
	if (!(GetFlags() & FL_BEING_DISSOLVED) && !(info.GetDamageType() & DMG_REMOVENORAGDOLL))
		BecomeRagdoll(info, force);
}

// Picks the animation for the death. A player gets one of eight at random. For others the hit
// group comes first, then the direction of the blow, and ACT_DIESIMPLE is the last resort when a
// sequence is missing or there is no room to fall.
Activity CBaseCombatCharacter::GetDeathActivity()
{
	if (IsPlayer())
	{
		static const Activity s_PlayerDeaths[] = {ACT_DIESIMPLE,	ACT_DIEBACKWARD,   ACT_DIEFORWARD,	ACT_DIEVIOLENT,
												  ACT_DIE_HEADSHOT, ACT_DIE_CHESTSHOT, ACT_DIE_GUTSHOT, ACT_DIE_BACKSHOT};
		return s_PlayerDeaths[RandomInt(0, 7)];
	}

	Vector forward;
	AnglesToVectors(GetLocalAngles(), &forward, nullptr, nullptr);
	// g_vecAttackDir points from the victim to the inflictor, hence the minus sign: a blow from
	// straight ahead gives a dot product of 1 and a facing of -1. With no inflictor the vector is
	// zero, and so is facing.
	float facing = -DotProduct(forward, g_vecAttackDir);

	Activity death = ACT_DIESIMPLE;
	switch (m_LastHitGroup)
	{
	case HITGROUP_HEAD:
		death = ACT_DIE_HEADSHOT;
		break;
	case HITGROUP_STOMACH:
		death = ACT_DIE_GUTSHOT;
		break;
	default:
		death = DirectionalDeath(facing);
		break;
	}
	// A missing head or stomach sequence falls back to the directional one, which may be missing
	// too, so the test is repeated below.
	if (!HasSequenceFor(this, death))
		death = (death == ACT_DIE_HEADSHOT || death == ACT_DIE_GUTSHOT) ? DirectionalDeath(facing) : ACT_DIESIMPLE;
	if (!HasSequenceFor(this, death))
		death = ACT_DIESIMPLE;

	if (death == ACT_DIEFORWARD || death == ACT_DIEBACKWARD)
	{
		// Falls forward or backward only where there is room to fall.
		Vector direction = death == ACT_DIEFORWARD ? forward : -forward;
		Vector start = WorldSpaceCenter();
		traceresult_t trace;
		// The hull is swept 64 units from the body's centre; anything it meets on the way gives a
		// fraction below 1.
		UTIL_TraceHull(start, start + direction * 64.0f, Vector(-16.0f, -16.0f, -18.0f), Vector(16.0f, 16.0f, 18.0f),
					   MASK_PLAYER_MOVE, this, 0, &trace);
		if (trace.m_flFraction != 1.0f)
			death = ACT_DIESIMPLE;
	}

	if (!HasSequenceFor(this, ACT_DIESIMPLE) && death == ACT_DIESIMPLE)
		Msg("ERROR! %s missing ACT_DIESIMPLE\n", STRING(GetModelName()));
	return death;
}

bool CBaseCombatCharacter::HasHumanGibs()
{
	switch (Classify())
	{
	case CLASS_PLAYER:
	case CLASS_CITIZEN_PASSIVE:
	case CLASS_CITIZEN_REBEL:
	case CLASS_LEGION:
	case CLASS_CONSCRIPT:
	case CLASS_WARDEN:
		return true;
	default:
		return false;
	}
}

bool CBaseCombatCharacter::HasAlienGibs()
{
	switch (Classify())
	{
	case CLASS_SNARE:
	case CLASS_LEECH:
	case CLASS_STALKER:
	case CLASS_THRALL:
	case CLASS_ZOMBIE:
		return true;
	default:
		return false;
	}
}

// Returns true only if pieces were thrown, which OnTakeDamage uses as its result for a living
// victim. A body that fades because its violence variable is 0 gives false.
bool CBaseCombatCharacter::Event_Gibbed(const CTakeDamageInfo &info)
{
	bool fade = false;
	if (HasHumanGibs())
		fade = ConVarIsOff("violence_hgibs");
	else if (HasAlienGibs())
		fade = ConVarIsOff("violence_agibs");

	// Set before the paths part: from here on OnTakeDamage returns at once for this body, whether
	// it fades or bursts.
	m_takedamage = DAMAGEMODE_IMMUNE;
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	m_lifeState = LIFESTATE_DEAD;

	if (fade)
	{
		CorpseFade();
		return false;
	}
	AddEffects(EF_HIDDEN);
	return CorpseGib(info);
}

bool CBaseCombatCharacter::CorpseGib(const CTakeDamageInfo &)
{
	EmitSound("BaseCombatCharacter.CorpseGib");
	bool spawned = false;
	if (HasHumanGibs())
	{
		spawned = CGib::SpawnHeadGib(this);
		// The call stands to the left of the || so that the random pieces are thrown even when the
		// head already was.
		spawned = CGib::SpawnRandomGibs(this, CORPSE_GIB_COUNT, CGib::GIB_HUMAN) > 0 || spawned;
	}
	else if (HasAlienGibs())
	{
		spawned = CGib::SpawnRandomGibs(this, CORPSE_GIB_COUNT, CGib::GIB_ALIEN) > 0;
	}
	return spawned;
}

// Stops the animation, the movement and the spin first, so that the body holds its last pose while
// it fades.
void CBaseCombatCharacter::CorpseFade()
{
	SetPlaybackRate(0.0f);
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetMoveType(MOVETYPE_NONE);
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	SetAnimTime(CurrentTime());
	AddEffects(EF_NO_INTERPOLATION);
	StartFadeOut(CORPSE_FADE_DELAY, true);
}

// Chooses where the body is simulated. Vehicle kills in single player, and kills of characters
// other than players while super_phys_gun is on, are settled on the server and remove this entity;
// the rest go to HandRagdollToClient.
bool CBaseCombatCharacter::BecomeRagdoll(const CTakeDamageInfo &info, const Vector &forceVector)
{
	const bool singlePlayer = !g_pGameRules || !g_pGameRules->IsMultiplayer();
	if ((info.GetDamageType() & DMG_VEHICLE) && singlePlayer)
	{
		// The record passed in is const, so the force and position are changed in a copy.
		CTakeDamageInfo pushed = info;
		pushed.SetDamageForce(forceVector);
		// With the origin at height 100 and a box bottom offset of 0, a hit at 110 is raised to
		// 124.
		const float lowest = GetAbsOrigin().z + CollisionProp()->OBBMins().z + VEHICLE_RAGDOLL_MIN_HIT_HEIGHT;
		Vector position = pushed.GetDamagePosition();
		if (position.z < lowest)
		{
			position.z = lowest;
			pushed.SetDamagePosition(position);
		}
		CreateServerRagdoll(this, m_nForceBone, pushed, COLGROUP_TOUCHABLE_DEBRIS, false);
		// The ragdoll is made from this entity, so the removal has to come after it.
		UTIL_Remove(this);
		return true;
	}
	if (GlobalEntity_GetState(GlobalEntity_GetIndex("super_phys_gun")) == GLOBAL_ON && !IsPlayer())
	{
		// Only the soldiers fall as server ragdolls; the others just go.
		if (ClassMatches("npc_legion_s"))
			CreateServerRagdoll(this, m_nForceBone, info, COLGROUP_TOUCHABLE_DEBRIS, true);
		UTIL_Remove(this);
		return true;
	}
	return HandRagdollToClient(forceVector);
}
