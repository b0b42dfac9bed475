#include "dlls/entities/simple/world.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_networkmanager.h"
#include "dlls/effects/sound/sentences.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/effects/tempents/basetempentity.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/precacheregistration.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/surfaceprops.h"
#include "dlls/gameinterface/clientprecache.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesbymode.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"
#include "dlls/entities/simple/defaultlightstyles.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

ENTITY_FACTORY(worldspawn, CWorld);

DATADESC_BEGIN(CWorld)
	DATADESC_MEMBER(m_flWaveHeight, FIELD_FLOAT),
	DATADESC_KEY(m_iszChapterTitle, FIELD_STRING, "chaptertitle"),
	DATADESC_KEY(m_bStartDark, FIELD_BOOLEAN, "startdark"),
	DATADESC_KEY(m_bDisplayTitle, FIELD_BOOLEAN, "gametitle"),
	DATADESC_MEMBER(m_WorldMins, FIELD_VECTOR),
	DATADESC_MEMBER(m_WorldMaxs, FIELD_VECTOR),
	DATADESC_KEY(m_flMaxOccludeeArea, FIELD_FLOAT, "maxoccludeearea"),
	DATADESC_KEY(m_flMinOccluderArea, FIELD_FLOAT, "minoccluderarea"),
	DATADESC_KEY(m_flMaxPropScreenSpaceWidth, FIELD_FLOAT, "maxpropscreenwidth"),
	DATADESC_KEY(m_flMinPropScreenSpaceWidth, FIELD_FLOAT, "minpropscreenwidth"),
DATADESC_END(CWorld)

bool g_bStartNewUnit = false;

namespace
{
CWorld *g_pWorld = nullptr;

constexpr int NUM_DEFAULT_LIGHT_STYLES = static_cast<int>(std::size(DEFAULT_LIGHT_STYLE_PATTERNS));
// Kept dark: switchable lights start off in it.
constexpr int DARK_LIGHT_STYLE = 63;

// Three numbers "x y z"; false, with the vector unchanged, for anything else.
bool ParseWorldBound(const char *pszValue, Vector &bound)
{
	float x, y, z;
	if (std::sscanf(pszValue, "%f %f %f", &x, &y, &z) != 3)
		return false;
	bound = Vector(x, y, z);
	return true;
}

void InstallLevelGameRules()
{
	delete g_pGameRules;
	g_pGameRules = nullptr;
	InstallGameRulesByMode();
}
} // namespace

CWorld::CWorld()
{
	AddEFlags(ENTFLAG_NO_EDICT_AT_CREATION);
	// A second world takes no edict, so it finds no slot and is dropped.
	entityslot_t *pWorldEdict = g_pEngineServer->EdictOfIndex(0);
	SetSolid(SOLIDTYPE_BRUSH);
	SetMoveType(MOVETYPE_NONE);
	if (pWorldEdict && pWorldEdict->GetUnknown())
	{
		// The dropped world leaves the level's registries as they are: its
		// models keep the activity and event numbers they resolved.
		Warning("CWorld: the level already has a world entity\n");
		return;
	}
	if (!NetworkProp()->BindEdict(g_pEngineServer->CreateEdict(0)))
		Error("CWorld: the engine has no edict 0\n");
	ActivityRegistry_Init();
	EventRegistry_Init();
}

CWorld::~CWorld()
{
	// Only the level's own world ends the level's rules.
	if (g_pWorld != this)
		return;
	g_pWorld = nullptr;
	EventRegistry_Free();
	if (g_pGameRules)
		g_pGameRules->LevelShutdown();
	delete g_pGameRules;
	g_pGameRules = nullptr;
}

bool CWorld::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "skyname") == 0)
	{
		SetConVarIfPresent("sv_skyname", pszValue);
		return true;
	}
	if (Q_stricmp(pszKeyName, "newunit") == 0)
	{
		if (std::atoi(pszValue) != 0)
			g_bStartNewUnit = true;
		return true;
	}
	bool bMins = Q_stricmp(pszKeyName, "world_mins") == 0;
	if (bMins || Q_stricmp(pszKeyName, "world_maxs") == 0)
	{
		Vector bound;
		if (ParseWorldBound(pszValue, bound))
			SetNetworked(bMins ? m_WorldMins : m_WorldMaxs, bound);
		else
			Warning("worldspawn: %s wants three numbers, got \"%s\"\n", pszKeyName, pszValue);
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CWorld::Spawn()
{
	SetLocalOrigin(Vector(0, 0, 0));
	SetLocalAngles(QAngle(0, 0, 0));
	SetModelIndex(1);
	const char *pszModelName = g_pModelInfo ? g_pModelInfo->GetModelName(g_pModelInfo->GetModel(1)) : nullptr;
	if (pszModelName && *pszModelName && PrecacheModel(pszModelName) >= 0)
		UTIL_SetModel(this, pszModelName);
	else
		m_ModelName = STRING_NONE;
	UpdateTransmitState();
	AddFlag(FL_WORLD_GEOMETRY);
	// Each level starts with an empty event queue.
	g_InputEventQueue.Init();
	Precache();
}

void CWorld::Precache()
{
	g_bIsGameOver = false;
	g_pLastSpawnSpot = nullptr;
	g_pWorld = this;

	SetConVarIfPresent("sv_stepsize", "18");
	SetConVarIfPresent("room_type", "0");

	InstallLevelGameRules();

	CBaseEntity::SetAllowPrecache(true);
	// Models resolve their activity and event names afresh in every level.
	ActivityRegistry_Clear();
	ActivityRegistry_RegisterSharedActivities();
	EventRegistry_Free();
	EventRegistry_RegisterSharedEvents();
	GameSystems_LevelInitPreEntity(g_pFrameState ? g_pFrameState->m_pszMapName : "");
	// The AI's level start has cleared its id tables: the base NPC's ids and
	// built-in schedules are set up again, after the shared activities.
	CAI_BaseNPC::EnsureDefaultSchedules();
	if (g_pGameRules)
		g_pGameRules->CreateStandardEntities();
	// The level's node graph manager comes before every other level entity.
	CAI_NetworkManager::InitForLevel();

	if (g_pGameRules)
		g_pGameRules->Precache();

	CSoundEnt::InitSoundEnt();
	UTIL_LoadSentences();

	SetConVarIfPresent("g_Language", "0");
	PrecacheModel("models/gibs/hgibs.mdl");
	PrecacheScriptSound("BaseEntity.EnterWater");
	PrecacheScriptSound("BaseEntity.ExitWater");
	ClientPrecache();
	CBaseCombatWeapon::PrecacheWeaponResources();
	CBaseTempEntity::PrecacheTempEnts();
	// The footsteps of every surface, as the physics environment readies the level.
	surfaceprops::PrecacheSounds(g_pPhysicsSurfaceProps);

	for (int style = 0; style < NUM_DEFAULT_LIGHT_STYLES; ++style)
		g_pEngineServer->LightStyle(style, DEFAULT_LIGHT_STYLE_PATTERNS[style]);
	g_pEngineServer->LightStyle(DARK_LIGHT_STYLE, "a");

	RunPrecacheList();

	if (m_iszChapterTitle != STRING_NONE)
		ShowChapterTitle();
}

void CWorld::ShowChapterTitle()
{
	DevMsg(2, "Chapter title: %s\n", STRING(m_iszChapterTitle));
	CBaseEntity *pMessage = CBaseEntity::Create("env_message", Vector(0, 0, 0), QAngle(0, 0, 0), nullptr);
	if (!pMessage)
		return;
	pMessage->KeyValue("message", STRING(m_iszChapterTitle));
	m_iszChapterTitle = STRING_NONE;
	// Shown once, to every player.
	pMessage->AddSpawnFlags(0x1);
	pMessage->SetThink(&CBaseEntity::SUB_CallUseToggle);
	pMessage->SetNextThink(CurrentTime() + 1.0f);
}

void CWorld::DecalTrace(traceresult_t *pTrace, const char *pszDecalName)
{
	int index = DecalSystem().GetDecalIndexForName(pszDecalName);
	if (index < 0 || !pTrace)
		return;
	CBroadcastRecipientFilter filter;
	if (pTrace->m_nHitbox != 0)
		g_TempEnts->Decal(filter, 0.0f, pTrace->m_vecEndPos, pTrace->m_vecStartPos, 0, pTrace->m_nHitbox, index);
	else
		g_TempEnts->WorldDecal(filter, 0.0f, pTrace->m_vecEndPos, index);
}

CWorld *GetWorldEntity()
{
	return g_pWorld;
}

const char *GetLightStylePattern(int nStyle)
{
	return nStyle >= 0 && nStyle < NUM_DEFAULT_LIGHT_STYLES ? DEFAULT_LIGHT_STYLE_PATTERNS[nStyle] : "m";
}
