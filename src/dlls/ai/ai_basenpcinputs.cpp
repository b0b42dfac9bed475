// The inputs every NPC takes: health, waking, forgetting an entity, danger
// sounds, breaking apart, scripting and gagging, and the first forms of the
// squad and relationship inputs, which say what they cannot do yet.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_enemies.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"

#include <cstring>

namespace
{
constexpr float DEFAULT_IGNORE_DANGER_SECONDS = 10.0f;
constexpr float BREAK_PIECE_IMPULSE = 100.0f;
constexpr int DAMAGE_GENERIC = 0;

// A missing console variable interface or an unregistered variable counts as developer mode off,
// so callers need no checks of their own.
bool DeveloperOn()
{
	const ConVar *pDeveloper = g_pCVar ? g_pCVar->FindVar("developer") : nullptr;
	return pDeveloper && pDeveloper->GetInt() != 0;
}
} // namespace

void CAI_BaseNPC::InputSetRelationship(inputparams_t &params)
{
	AddRelationship(params.value.String());
}

void CAI_BaseNPC::InputSetHealth(inputparams_t &params)
{
	// The new value is reached through the usual healing or damage path, never by writing
	// m_iHealth here. With health 80 and a target of 50 the change is -30, so the NPC deals itself
	// 30 damage; an equal target does nothing.
	const int target = params.value.Int();
	const int change = target - m_iHealth;
	if (change > 0)
		TakeHealth(static_cast<float>(change), DAMAGE_GENERIC);
	else if (change < 0)
		TakeDamage(CTakeDamageInfo(this, this, static_cast<float>(-change), DAMAGE_GENERIC));
}

void CAI_BaseNPC::InputBeginRappel(inputparams_t &)
{
	BeginRappel();
}

void CAI_BaseNPC::InputSetSquad(inputparams_t &params)
{
	// The capability is tested before m_SquadName is touched, so a refused request leaves the old
	// name in place.
	if (!(CapabilitiesGet() & AI_CAP_SQUAD))
	{
		Warning("SetSquad Input received for NPC %s, but that NPC can't use squads.\n", GetDebugName());
		return;
	}
	const char *pszSquad = params.value.String();
	// A null or empty name clears the squad to STRING_NONE.
	m_SquadName = pszSquad && *pszSquad ? AllocPooledString(pszSquad) : STRING_NONE;
	DevMsg("%s: squad name set to \"%s\"; squads are not formed yet\n", GetDebugName(), pszSquad ? pszSquad : "");
}

void CAI_BaseNPC::InputWake(inputparams_t &)
{
	Wake();
}

void CAI_BaseNPC::InputForgetEntity(inputparams_t &params)
{
	const char *pszName = params.value.String();
	if (!pszName || !*pszName)
		return;
	// The return above guarantees at least one character, which keeps the index length - 1 valid.
	// The wildcard message only informs: the lookup still runs with the name as given.
	const size_t length = strlen(pszName);
	if (DeveloperOn() && pszName[length - 1] == '*')
		DevMsg("InputForgetEntity does not support wildcards\n");
	CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszName);
	if (!pEntity)
		return;
	// The current enemy is dropped and the alert state requested before the memory of it goes.
	if (GetEnemy() == pEntity)
	{
		SetEnemy(nullptr);
		SetIdealState(NPC_STATE_ALERT);
	}
	m_pEnemies->RemoveMemory(pEntity);
}

void CAI_BaseNPC::InputIgnoreDangerSounds(inputparams_t &params)
{
	// A parameter that is not a float, or is zero or negative, gives the default of 10 seconds.
	// Each call overwrites the end time, so a later, shorter request can cut an earlier one short.
	const float seconds = params.value.FieldType() == FIELD_FLOAT && params.value.Float() > 0.0f
							  ? params.value.Float()
							  : DEFAULT_IGNORE_DANGER_SECONDS;
	m_flIgnoreDangerSoundsUntil = CurrentTime() + seconds;
}

void CAI_BaseNPC::InputBreak(inputparams_t &)
{
	// The body stops taking damage and being solid before the pieces are created where it stands.
	SetTakeDamage(0);
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	const Vector velocity = GetAbsVelocity();
	const Vector angularVelocity(0.0f, 0.0f, 0.0f);
	BreakParams_t params{GetAbsOrigin(), GetAbsAngles(), velocity, angularVelocity};
	params.m_flDefaultBurstScale = BREAK_PIECE_IMPULSE;
	params.m_nDefaultCollisionGroup = GetCollisionGroup();
	PropBreakableCreateAll(GetModelIndex(), GetPhysicsObject(), params, this, -1, false);
	// Removal comes last because the pieces take their model, physics object, position and
	// velocity from this NPC.
	UTIL_Remove(this);
}

void CAI_BaseNPC::InputStartScripting(inputparams_t &)
{
	m_bInAScript = true;
}

void CAI_BaseNPC::InputStopScripting(inputparams_t &)
{
	m_bInAScript = false;
}

void CAI_BaseNPC::InputGagEnable(inputparams_t &)
{
	AddSpawnFlags(kNpcFlagGag);
}

void CAI_BaseNPC::InputGagDisable(inputparams_t &)
{
	RemoveSpawnFlags(kNpcFlagGag);
}
