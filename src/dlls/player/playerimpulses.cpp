// The player's impulses: the flashlight, holstering, the spray and the jingle,
// and, with cheats on, the debug impulses.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/physics/gib.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/bloodsplat.h"
#include "dlls/player/playerimpulses.h"
#include "dlls/player/playerpickers.h"
#include "dlls/player/spraycan.h"
#include "dlls/player/sprayreach.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
constexpr int IMPULSE_TOGGLE_HOLSTER = 200;
constexpr int IMPULSE_GRUNT = 76;
constexpr int IMPULSE_CUBEMAP = 81;
constexpr int IMPULSE_GIBS = 102;
constexpr int IMPULSE_NPC_REPORT = 103;
constexpr int IMPULSE_DEBUG_NPC = 108;
constexpr int IMPULSE_ENTITY_INFO = 106;
constexpr int IMPULSE_TEXTURE_NAME = 107;
constexpr int IMPULSE_NODE_VIEWER_FLY = 195;
constexpr int IMPULSE_NODE_VIEWER_LARGE = 196;
constexpr int IMPULSE_NODE_VIEWER_HUMAN = 197;
constexpr int IMPULSE_BLOOD_SPLAT = 202;
constexpr int IMPULSE_REMOVE_IN_FRONT = 203;
constexpr float GRUNT_DISTANCE = 128.0f;
constexpr float TEXTURE_TRACE_RANGE = 1024.0f;
// The pieces the gib impulse throws out of the player.
constexpr int CHEAT_GIB_COUNT = 10;
// The byte of the jingle's entity message.
constexpr int JINGLE_MESSAGE = 1;

// The spray or splat entity of the class, started for the player.
template <typename T> void StartFor(const char *pszClassName, CBasePlayer *pPlayer)
{
	// The cast gives null when creation fails or the name yields another class, and then nothing
	// starts. Precache runs before Start so that the assets are requested before they are used.
	if (T *pEntity = dynamic_cast<T *>(CreateEntityByName(pszClassName)))
	{
		pEntity->Precache();
		pEntity->Start(pPlayer);
	}
}

void PrintEntityInfo(CBaseEntity *pEntity)
{
	Msg("Classname: %s", pEntity->GetClassname());
	// A name can be null or empty, and both count as having none. The model line is always
	// printed, with an empty string in place of null, which %s must not be given.
	const char *pszName = STRING(pEntity->GetEntityName());
	if (pszName && *pszName)
		Msg(" - Name: %s\n", pszName);
	else
		Msg(" - Name: No Targetname\n");
	const char *pszParent = STRING(pEntity->GetParentName());
	if (pszParent && *pszParent)
		Msg("Parent: %s\n", pszParent);
	const char *pszModel = STRING(pEntity->GetModelName());
	Msg("Model: %s\n", pszModel ? pszModel : "");
	const char *pszGlobal = STRING(pEntity->m_iGlobalname);
	if (pszGlobal && *pszGlobal)
		Msg("Globalname: %s\n", pszGlobal);
}
} // namespace

// Set by the first grunt impulse; the grunt's assets load with the next level.
bool g_bPrecacheGrunt = false;

// The impulse is copied and cleared before it is handled, so each one runs once. Numbers without a
// case here go on to CheatImpulseCommands.
void CBasePlayer::ImpulseCommands()
{
	const int impulse = m_nImpulse;
	m_nImpulse = 0;
	switch (impulse)
	{
	case IMPULSE_FLASHLIGHT:
		if (FlashlightIsOn())
			FlashlightTurnOff();
		else
			FlashlightTurnOn();
		break;
	case IMPULSE_TOGGLE_HOLSTER:
		if (CheatsOn())
		{
			if (CBaseCombatWeapon *pWeapon = GetActiveWeapon())
			{
				// The weapon's hidden effect tells which way to toggle: a hidden weapon is
				// deployed, a visible one holstered.
				if (pWeapon->IsEffectActive(EF_HIDDEN))
					pWeapon->Deploy();
				else
					pWeapon->Holster();
			}
		}
		break;
	case IMPULSE_SPRAY:
	{
		// Spray and jingle share this time, so using either one blocks both until decalfrequency
		// seconds have passed.
		if (CurrentTime() < m_flNextDecalTime)
			break;
		traceresult_t trace;
		TraceEyeReach(this, trace);
		// A fraction of 1 means the trace hit nothing within reach. Leaving before the time is set
		// lets the player try again at once.
		if (trace.m_flFraction == 1.0f)
			break;
		m_flNextDecalTime = CurrentTime() + decalfrequency.GetFloat();
		StartFor<CSprayCan>("spraycan", this);
		break;
	}
	case IMPULSE_JINGLE:
		if (CurrentTime() < m_flNextDecalTime)
			break;
		MessageBegin(this, false);
		WRITE_BYTE(JINGLE_MESSAGE);
		MessageEnd();
		m_flNextDecalTime = CurrentTime() + decalfrequency.GetFloat();
		break;
	default:
		CheatImpulseCommands(impulse);
		break;
	}
}

// One cheat check at the top covers every case below, so a new debug impulse added here needs none
// of its own. Unknown numbers are ignored.
void CBasePlayer::CheatImpulseCommands(int impulse)
{
	if (!CheatsOn())
		return;
	switch (impulse)
	{
	case IMPULSE_GRUNT:
		// The first use creates nothing: it sets the flag and asks for a restart. Once the flag is
		// set, the impulse creates a grunt.
		if (!g_bPrecacheGrunt)
		{
			g_bPrecacheGrunt = true;
			Msg("You must now restart to use Grunt-o-matic.\n");
			break;
		}
		{
			Vector forward;
			// Only the yaw counts, so looking up or down does not move the spot: it lies 128 units
			// ahead at the player's own height.
			AnglesToForward(QAngle(0.0f, GetAbsAngles().y, 0.0f), forward);
			CBaseEntity::Create("NPC_human_grunt", GetAbsOrigin() + forward * GRUNT_DISTANCE, GetAbsAngles());
		}
		break;
	case IMPULSE_CUBEMAP:
		GiveNamedItem("weapon_cubemap");
		break;
	case IMPULSE_GIBS:
		CGib::SpawnRandomGibs(this, CHEAT_GIB_COUNT, CGib::GIB_HUMAN);
		break;
	case IMPULSE_NPC_REPORT:
		// Nothing is reported unless the entity in front is an NPC.
		if (CAI_BaseNPC *pNPC = ToAINPC(EntityInFront(this, true)))
			pNPC->ReportAIState();
		break;
	case IMPULSE_DEBUG_NPC:
		if (CAI_BaseNPC *pNPC = ToAINPC(EntityInFront(this, true)))
		{
			SetDebuggedNPC(pNPC);
			// Prints the entity handle as a number, which tells apart NPCs of the same class.
			Msg("Debugging %s (0x%x)\n", pNPC->GetClassname(), pNPC->GetRefEHandle().ToInt());
		}
		break;
	case IMPULSE_ENTITY_INFO:
		if (CBaseEntity *pEntity = EntityInFront(this, true))
			PrintEntityInfo(pEntity);
		break;
	case IMPULSE_TEXTURE_NAME:
	{
		Vector eyes;
		Vector forward;
		EyePositionAndVectors(&eyes, &forward, nullptr, nullptr);
		traceresult_t trace;
		// Starts at the eyes and passes over the player itself, which the line would otherwise
		// begin inside.
		UTIL_TraceLine(eyes, eyes + forward * TEXTURE_TRACE_RANGE, MASK_SPRAY, this, 0, &trace);
		// A hit may come without a surface name, so both are checked before printing.
		if (trace.m_flFraction != 1.0f && trace.m_pszSurfaceName)
			Msg("Texture: %s\n", trace.m_pszSurfaceName);
		break;
	}
	case IMPULSE_NODE_VIEWER_FLY:
		// The three node viewers differ only in the class created; each appears at the player's
		// own position and angles.
		CBaseEntity::Create("node_viewer_fly", GetLocalOrigin(), GetLocalAngles());
		break;
	case IMPULSE_NODE_VIEWER_LARGE:
		CBaseEntity::Create("node_viewer_large", GetLocalOrigin(), GetLocalAngles());
		break;
	case IMPULSE_NODE_VIEWER_HUMAN:
		CBaseEntity::Create("node_viewer_human", GetLocalOrigin(), GetLocalAngles());
		break;
	case IMPULSE_BLOOD_SPLAT:
	{
		traceresult_t trace;
		TraceEyeReach(this, trace);
		// Unlike the spray, the splat has no waiting time; it only needs a surface within reach.
		if (trace.m_flFraction != 1.0f)
			StartFor<CBloodSplat>("bloodsplat", this);
		break;
	}
	case IMPULSE_REMOVE_IN_FRONT:
		// Takes whatever entity is in front, not just NPCs, and does nothing when there is none.
		if (CBaseEntity *pEntity = EntityInFront(this, true))
			UTIL_Remove(pEntity);
		break;
	default:
		break;
	}
}
