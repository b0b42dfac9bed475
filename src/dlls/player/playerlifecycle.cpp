// The player's construction, precaching, spawning, restoring, transmit rule
// and removal.
#include "dlls/effects/sound/soundent.h"
#include "game_shared/animation/activity.h"
#include "dlls/entities/animation/activitynames.h"
#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/gameinterface/gamerules/teamnumbers.h"
#include "dlls/player/playerair.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savegamedata.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "game_shared/bloodcolors.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "game_shared/viewvectors.h"
#include "game_shared/animstate/vantiraplayeranimstate.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/targetmarker.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/screenfade.h"
#include "ostrum0/dbg.h"

#include <cstdio>

bool g_bInitHUD = true;

namespace
{
// The cosine of the half-angle of the player's field of view (about 40 degrees).
constexpr float VIEW_FIELD_NARROW = 0.766f;
// The pending-update bits of the train state: a new train status to send.
constexpr int TRAIN_NEW = 0xC0;
constexpr float GEIGER_START_DELAY = 2.0f;
constexpr float GEIGER_DEFAULT_RANGE = 1000.0f;
// A ducked player restored inside geometry rises at most this many units.
constexpr int DUCK_UNSTICK_STEPS = 18;

const char *const s_PlayerSounds[] = {
	"Player.FallGib",	  "Player.Death",		 "Player.Pain",		  "Player.Jump",
	"Player.PlasmaDamage", "Player.SonicDamage",	 "Player.DrownStart", "Player.DrownContinue",
	"Player.Wade",		  "Player.AmbientUnderWater", "Player.Wade",		  "Journal.Open",
	"Journal.Close",	  "Journal.PageTurn",
};

// The activity the player's animation state plays; none without one.
int CurrentActivity(IPlayerAnimState *pAnimState)
{
	const auto *pState = dynamic_cast<const CBasePlayerAnimState *>(pAnimState);
	return pState ? pState->GetMainActivity() : ACT_INVALID;
}

// Raises the player one unit at a time while its hull starts inside geometry.
void LiftOutOfSolid(CBasePlayer *pPlayer, int maxSteps)
{
	for (int step = 0; step < maxSteps; ++step)
	{
		traceresult_t trace;
		const Vector origin = pPlayer->GetAbsOrigin();
		UTIL_TraceEntity(pPlayer, origin, origin, MASK_PLAYER_MOVE, &trace);
		if (!trace.m_bStartSolid)
			return;
		pPlayer->SetAbsOrigin(origin + Vector(0, 0, 1));
	}
}

const ViewVectors &RulesViewVectors()
{
	return g_pGameRules ? *g_pGameRules->GetViewVectors() : DefaultViewVectors();
}
} // namespace

CBasePlayer::CBasePlayer()
{
	// The engine made this client's edict before asking for its player.
	m_Network.BindEdict(TakePendingEdict());
	AddEFlags(ENTFLAG_NO_EDICT_AT_CREATION);
	pl.fixmode = FIXANGLE_ABSOLUTE;
	m_iHealth = 0;
	m_impactEnergyScale = 1.0f;
	EnableClientSideAnimation();
	m_Local.m_iDefaultFOV = g_pGameRules ? g_pGameRules->DefaultFOV() : 90;
	ResetObserverMode();
	m_pAnimState = CreateVantiraPlayerAnimState(this, LEG_ANIM_XY_BLEND, true);
}

CBasePlayer::~CBasePlayer()
{
	// Both shadow boxes and the controller go with the player (the base
	// destructor reaches only the base's release of one object).
	DestroyPhysicsObject();
	if (m_pAnimState)
		m_pAnimState->Release();
}

void CBasePlayer::Precache()
{
	BaseClass::Precache();
	for (const char *pszSound : s_PlayerSounds)
		PrecacheScriptSound(pszSound);
	m_flgeigerRange = GEIGER_DEFAULT_RANGE;
	m_igeigerRangePrev = static_cast<int>(GEIGER_DEFAULT_RANGE);
	m_iClientBattery = -1;
	if (g_bInitHUD)
		m_fInitHUD = true;
	UTIL_PrecacheOther("npc_tamsel");
}

void CBasePlayer::Spawn()
{
	SetClassname("player");
	SharedSpawn();
	SetSimulatedEveryTick(true);
	SetAnimatedEveryTick(true);
	if (m_ArmorValue != 0)
		OnArmorChanged();
	m_ArmorValue = 0;
	SetCycle(0.0f);
	m_iMaxHealth = m_iHealth;
	RemoveFlag(~FL_BOT);
	AddFlag(FL_PLAYER_CLIENT | FL_AUTOAIM_TARGET);
	m_AirFinished = CurrentTime() + AIR_TIME;
	m_nDrownDmgRate = DROWN_DAMAGE_RATE;
	m_DmgTake = 0.0f;
	m_DmgSave = 0.0f;
	m_bitsHUDDamage = -1;
	m_bitsDamageType = 0;
	m_afPhysicsFlags = 0;
	SetFOV(this, 0);
	m_flNextDecalTime = 0.0f;
	m_flStepSoundTime = 0.0f;
	m_flFieldOfView = VIEW_FIELD_NARROW;
	m_flgeigerDelay = CurrentTime() + GEIGER_START_DELAY;
	m_vecAdditionalPVSOrigin = Vector(0, 0, 0);
	m_vecCameraPVSOrigin = Vector(0, 0, 0);
	if (g_pGameRules)
		g_pGameRules->GetPlayerSpawnSpot(this);
	SetViewOffset(RulesViewVectors().m_vView);
	Precache();
	m_bitsDamageType = 0;
	m_bitsHUDDamage = -1;
	m_bPlayerUnderwater = false;
	m_iTrain = TRAIN_NEW;
	m_HackedGunPos = Vector(0, 32, 0);
	if (!CSoundEnt::ClientSound(entindex()))
		Msg("Couldn't alloc player sound slot!\n");
	m_pfnTouch = nullptr;
	m_fInitHUD = true;
	m_iClientBattery = -1;
	m_lastNavArea = nullptr;
	CreateViewModel(0);
	SetCollisionGroup(COLGROUP_PLAYER);
	if (m_iPlayerLocked)
	{
		AddFlag(PLAYER_FL_FROZEN | PLAYER_FL_ON_CONTROLS);
		SetMoveType(MOVETYPE_NONE);
	}
	if (GetTeamNumber() == TEAM_SPECTATOR)
		StartObserverMode(m_iObserverLastMode);
	else
		StopObserverMode();
	UTIL_ScreenFade(this, Color(0, 0, 0, 255), 0.0f, 0.0f, FADE_FROM_COLOR | FADE_REPLACE_ALL);
	if (g_pGameRules)
		g_pGameRules->PlayerSpawn(this);
	m_flLaggedMovementValue = 1.0f;
	m_vecSmoothedVelocity = Vector(0, 0, 0);
	InitPhysicsShadow();
	// The telekinesis spell is every player's first weapon; a game built
	// without its class spawns the player empty-handed.
	if (EntityFactoryDictionary()->FindFactory("spell_tk"))
		GiveNamedItem("spell_tk");
	if (!m_VantiraTarget.Get())
		m_VantiraTarget = CreateTargetMarker(this, Vector(0.0f, 0.0f, 0.0f));
	m_flConcentration = 0.0f;
	ResetSurvivalMode();
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

void CBasePlayer::Activate()
{
	BaseClass::Activate();
	AimTarget_ForceRepopulateList();
}

int CBasePlayer::Restore(IRestore &restore)
{
	const int status = BaseClass::Restore(restore);
	TerminateRestoredText(m_szAnimExtension);
	TerminateRestoredText(m_szNetworkIDString);
	if (!status)
		return 0;

	CSaveGameInfo *pInfo = restore.GetGameSaveInfo();
	if (!pInfo || !pInfo->szLandmarkName[0])
	{
		Msg("No Landmark:%s\n", pInfo ? pInfo->szCurrentMapName : "");
		// The spawn spots may not be restored yet; the player goes to one once they are.
		m_bPlaceAtSpawnPoint = true;
	}

	// The client record's copies of the score are not saved: they follow the counts.
	pl.fragcount = m_iFrags;
	pl.deathcount = m_iDeaths;
	SetLocalAngles(QAngle(pl.v_angle.x, pl.v_angle.y, 0.0f));
	pl.v_angle.z = 0.0f;
	pl.fixmode = FIXANGLE_ABSOLUTE;
	SetBloodColor(BLOOD_COLOR_RED);

	const ViewVectors &view = RulesViewVectors();
	if (GetFlags() & PLAYER_FL_DUCKING)
	{
		LiftOutOfSolid(this, DUCK_UNSTICK_STEPS);
		SetCollisionBounds(view.m_vDuckHullMin, view.m_vDuckHullMax);
		m_Local.m_bDucked = true;
	}
	else
	{
		m_Local.m_bDucked = false;
		SetCollisionBounds(view.m_vHullMin, view.m_vHullMax);
	}
	InitPhysicsShadow();
	return status;
}

void CBasePlayer::OnRestore()
{
	BaseClass::OnRestore();
	if (m_bPlaceAtSpawnPoint)
	{
		m_bPlaceAtSpawnPoint = false;
		if (CBaseEntity *pSpawnSpot = SelectSpawnPoint())
			SetLocalOrigin(pSpawnSpot->GetLocalOrigin() + Vector(0, 0, 1));
	}
	SetViewEntity(m_hViewEntity.Get());
}

void CBasePlayer::UpdateOnRemove()
{
	DestroyPhysicsObject();
	ChangeTeam(0);
	if (CBaseEntity *pTarget = m_VantiraTarget.Get())
	{
		if (ITargetMarker *pMarker = ToTargetMarker(pTarget))
			pMarker->TurnOff();
		UTIL_Remove(pTarget);
	}
	// The view models follow the player; they go with it rather than as
	// orphaned children of the base removal.
	RemoveViewModels();
	BaseClass::UpdateOnRemove();
}

int CBasePlayer::ShouldTransmit(const CTransmitSelection &info)
{
	if (info.m_pClientEnt == edict())
		return EDICTSTATE_ALWAYS;
	CBasePlayer *pRecipient = ToBasePlayer(EntityFromEdict(info.m_pClientEnt));
	if (pRecipient && pRecipient->pl.relaytv && m_bIsCameraMan)
		return EDICTSTATE_ALWAYS;
	if (IsEffectActive(EF_HIDDEN))
		return EDICTSTATE_DONTSEND;
	return BaseClass::ShouldTransmit(info);
}

int CBasePlayer::UpdateTransmitState()
{
	// Each client is asked about the player on its own.
	return SetTransmitState(EDICTSTATE_FULL);
}

int CBasePlayer::RequiredEdictIndex() const
{
	return g_pEngineServer && edict() ? g_pEngineServer->IndexOfEdict(edict()) : -1;
}

int CBasePlayer::TakeHealth(float amount, int damageType)
{
	constexpr int DMG_TIMEBASED = 0x3F8000;
	if (m_takedamage != DAMAGEMODE_IMMUNE)
		m_bitsDamageType &= ~(damageType & ~DMG_TIMEBASED);
	return BaseClass::TakeHealth(amount, damageType);
}

unsigned int CBasePlayer::PhysicsSolidMaskForEntity() const
{
	return MASK_PLAYER_MOVE;
}

const char *CBasePlayer::GetTracerType()
{
	CBaseCombatWeapon *pWeapon = GetActiveWeapon();
	return pWeapon ? pWeapon->GetTracerType() : BaseClass::GetTracerType();
}

void CBasePlayer::ModifyOrAppendPlayerCriteria(AI_CriteriaSet &criteria)
{
	char text[32];
	snprintf(text, sizeof(text), "%i", m_iHealth);
	criteria.AppendCriterion("playerhealth", text);
	snprintf(text, sizeof(text), "%.3f",
			 m_iMaxHealth >= 1 ? static_cast<float>(m_iHealth) / static_cast<float>(m_iMaxHealth) : 0.0f);
	criteria.AppendCriterion("playerhealthfrac", text);
	CBaseCombatWeapon *pWeapon = GetActiveWeapon();
	criteria.AppendCriterion("playerweapon", pWeapon ? pWeapon->GetClassname() : "none");
	criteria.AppendCriterion("playeractivity", ActivityName(CurrentActivity(m_pAnimState)));
	snprintf(text, sizeof(text), "%.3f", GetAbsVelocity().Length());
	criteria.AppendCriterion("playerspeed", text);
	AppendContextToCriteria(criteria, "player");
}
