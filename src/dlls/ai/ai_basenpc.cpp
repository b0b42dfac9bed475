// The NPC's construction and destruction, its place in the NPC list, its data
// description and keys, its components, and its life from spawn to its first
// think: InitNPC, NPCInitThink, ReadyNPC with the staggered first thinks.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_disable.h"
#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_senses.h"
#include "dlls/ai/ai_tacticalservices.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/animation/activitydataops.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/saverestore/ownedobjectsaveops.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <iterator>

// Holds each constructed NPC from constructor to destructor without owning it. Removal moves the
// last entry into the gap, so the order is not stable and an index must not be kept across a
// deletion.
std::vector<CAI_BaseNPC *> g_NpcList;

namespace
{
// Entity-framework values InitNPC and ReadyNPC set.
constexpr int NPC_COLLISION_GROUP = 9;
constexpr int NPC_SOLID_FLAGS = 0x10;
constexpr int NPC_MOVEMENT_FLAGS = 0x12000;
constexpr int NPC_NOT_SOLID_MOVEMENT_FLAG = 0x400;
constexpr int NPC_TAKES_DAMAGE = 2;
constexpr int EFFECT_NO_DRAW = 0x20;
constexpr int DEBUG_OVERLAY_STUCK = 0x4;

// The first think waits for the InitNPC frame to end.
constexpr float NPC_INIT_THINK_DELAY = 0.01f;
// ReadyNPC's first-think offsets, each a whole number of 0.015 s ticks, so
// that NPCs readied in one tick spread their thinks over the next ones.
constexpr float READY_THINK_OFFSETS[] = {0.0f,	 0.15f, 0.075f, 0.225f, 0.03f,	0.18f,	0.12f,	0.27f,	0.045f, 0.21f,
										 0.105f, 0.255f, 0.015f, 0.165f, 0.09f, 0.24f, 0.135f, 0.06f, 0.195f, 0.285f};
// The stagger clock: the time of the last ReadyNPC and the NPCs readied then.
float g_flLastReadyTime = -1.0f;
// Picks the entry of READY_THINK_OFFSETS for the next NPC; it is meaningful only together with
// g_flLastReadyTime and restarts at 0 when the time changes.
int g_nReadiedThisTick = 0;

// How far below its origin an NPC looks for the floor at spawn.
constexpr float READY_FLOOR_SEARCH_DEPTH = 2048.0f;
// Lifts the start of the floor trace a little, so that an NPC placed exactly at floor height does
// not begin the trace touching the floor.
constexpr float READY_FLOOR_START_HEIGHT = 0.1f;

// Whether the entity's class is, or derives from, the named class (by its
// data descriptions, so that the door classes need not be linked here).
bool IsOfDataClass(const CBaseEntity *pEntity, const char *pszClassName)
{
	// Walks from the entity's own description towards its root base, so a derived class matches as
	// well. A null entity gives a null map: the loop is skipped and the answer is false.
	for (const datadescmap_t *pMap = pEntity ? pEntity->GetDataDescMap() : nullptr; pMap; pMap = pMap->m_pBaseMap)
	{
		if (pMap->m_pszClassName && strcmp(pMap->m_pszClassName, pszClassName) == 0)
			return true;
	}
	return false;
}

// Looks the variable up at each call and gives null without a cvar interface or when the variable
// is not registered, so callers must test the result.
ConVar *DeveloperVar()
{
	return g_pCVar ? g_pCVar->FindVar("developer") : nullptr;
}
} // namespace

DATADESC_BEGIN_ROOT(AIScheduleState_t)
	DATADESC_MEMBER(iCurTask, FIELD_INTEGER),
	DATADESC_MEMBER(fTaskStatus, FIELD_INTEGER),
	DATADESC_MEMBER(timeStarted, FIELD_TIME),
	DATADESC_MEMBER(timeCurTaskStarted, FIELD_TIME),
	DATADESC_MEMBER(taskFailureCode, FIELD_INTEGER),
	DATADESC_MEMBER(iTaskInterrupt, FIELD_INTEGER),
	DATADESC_MEMBER(bTaskRanAutomovement, FIELD_BOOLEAN),
	DATADESC_MEMBER(bTaskUpdatedYaw, FIELD_BOOLEAN),
DATADESC_END(AIScheduleState_t)

DATADESC_BEGIN_ROOT(UnreachableEnt_t)
	DATADESC_MEMBER(hUnreachableEnt, FIELD_EHANDLE),
	DATADESC_MEMBER(fExpireTime, FIELD_TIME),
	DATADESC_MEMBER(vLocationWhenUnreachable, FIELD_POSITION_VECTOR),
DATADESC_END(UnreachableEnt_t)

DATADESC_BEGIN(CAI_BaseNPC)
	DATADESC_EMBEDDED(m_ScheduleState),
	DATADESC_MEMBER(m_IdealSchedule, FIELD_INTEGER),
	DATADESC_MEMBER(m_failSchedule, FIELD_INTEGER),
	DATADESC_MEMBER(m_bUsingStandardThinkTime, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flLastRealThinkTime, FIELD_TIME),
	DATADESC_MEMBER(m_bForceConditionsGather, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bConditionsGathered, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bSkippedChooseEnemy, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_NPCState, FIELD_INTEGER),
	DATADESC_MEMBER(m_IdealNPCState, FIELD_INTEGER),
	DATADESC_MEMBER(m_flLastStateChangeTime, FIELD_TIME),
	DATADESC_MEMBER(m_Efficiency, FIELD_INTEGER),
	DATADESC_MEMBER(m_MoveEfficiency, FIELD_INTEGER),
	DATADESC_MEMBER(m_flNextDecisionTime, FIELD_TIME),
	DATADESC_KEY(m_SleepState, FIELD_INTEGER, "sleepstate"),
	DATADESC_KEY(m_flWakeRadius, FIELD_FLOAT, "wakeradius"),
	DATADESC_KEY(m_bWakeSquad, FIELD_BOOLEAN, "wakesquad"),
	DATADESC_CUSTOM(m_Activity, GetActivityDataOps()),
	DATADESC_CUSTOM(m_translatedActivity, GetActivityDataOps()),
	DATADESC_CUSTOM(m_IdealActivity, GetActivityDataOps()),
	DATADESC_CUSTOM(m_IdealTranslatedActivity, GetActivityDataOps()),
	DATADESC_CUSTOM(m_IdealWeaponActivity, GetActivityDataOps()),
	DATADESC_MEMBER(m_nIdealSequence, FIELD_INTEGER),
	DATADESC_CUSTOM(m_pSenses, OwnedObjectSaveOps<CAI_Senses>()),
	DATADESC_CUSTOM(m_pLockedBestSound, OwnedObjectSaveOps<CSound>()),
	DATADESC_MEMBER(m_hEnemy, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flTimeEnemyAcquired, FIELD_TIME),
	DATADESC_MEMBER(m_hTargetEnt, FIELD_EHANDLE),
	DATADESC_EMBEDDED(m_GiveUpOnDeadEnemyTimer),
	DATADESC_EMBEDDED(m_FailChooseEnemyTimer),
	DATADESC_MEMBER(m_EnemiesSerialNumber, FIELD_INTEGER),
	DATADESC_MEMBER(m_flAcceptableTimeSeenEnemy, FIELD_TIME),
	DATADESC_EMBEDDED(m_UpdateEnemyPosTimer),
	DATADESC_MEMBER(m_vecCommandGoal, FIELD_VECTOR),
	DATADESC_EMBEDDED(m_CommandMoveMonitor),
	DATADESC_MEMBER(m_flSoundWaitTime, FIELD_TIME),
	DATADESC_MEMBER(m_nSoundPriority, FIELD_INTEGER),
	DATADESC_MEMBER(m_flIgnoreDangerSoundsUntil, FIELD_TIME),
	DATADESC_MEMBER(m_afCapability, FIELD_INTEGER),
	DATADESC_MEMBER(m_flMoveWaitFinished, FIELD_TIME),
	DATADESC_MEMBER(m_hOpeningDoor, FIELD_EHANDLE),
	DATADESC_CUSTOM(m_pNavigator, OwnedObjectSaveOps<CAI_Navigator>()),
	DATADESC_CUSTOM(m_pLocalNavigator, OwnedObjectSaveOps<CAI_LocalNavigator>()),
	DATADESC_CUSTOM(m_pPathfinder, OwnedObjectSaveOps<CAI_Pathfinder>()),
	DATADESC_CUSTOM(m_pMoveProbe, OwnedObjectSaveOps<CAI_MoveProbe>()),
	DATADESC_CUSTOM(m_pMotor, OwnedObjectSaveOps<CAI_Motor>()),
	DATADESC_CUSTOM(m_UnreachableEnts, (GetUtlVectorDataOps<std::vector<UnreachableEnt_t>, FIELD_EMBEDDED>())),
	DATADESC_EMBEDDED(m_CheckOnGroundTimer),
	DATADESC_MEMBER(m_vDefaultEyeOffset, FIELD_VECTOR),
	DATADESC_MEMBER(m_flNextEyeLookTime, FIELD_TIME),
	DATADESC_MEMBER(m_flEyeIntegRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_vEyeLookTarget, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vCurEyeTarget, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_hEyeLookTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flHeadYaw, FIELD_FLOAT),
	DATADESC_MEMBER(m_flHeadPitch, FIELD_FLOAT),
	DATADESC_MEMBER(m_flOriginalYaw, FIELD_FLOAT),
	DATADESC_MEMBER(m_bInAScript, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_scriptState, FIELD_INTEGER),
	DATADESC_MEMBER(m_hCine, FIELD_EHANDLE),
	DATADESC_CUSTOM(m_ScriptArrivalActivity, GetActivityDataOps()),
	DATADESC_MEMBER(m_strScriptArrivalSequence, FIELD_STRING),
	DATADESC_MEMBER(m_flSceneTime, FIELD_TIME),
	DATADESC_MEMBER(m_iszSceneCustomMoveSeq, FIELD_STRING),
	DATADESC_MEMBER(m_afMemory, FIELD_INTEGER),
	DATADESC_MEMBER(m_hEnemyOccluder, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flSumDamage, FIELD_FLOAT),
	DATADESC_MEMBER(m_flLastDamageTime, FIELD_TIME),
	DATADESC_MEMBER(m_flLastPlayerDamageTime, FIELD_TIME),
	DATADESC_MEMBER(m_flLastAttackTime, FIELD_TIME),
	DATADESC_MEMBER(m_flLastEnemyTime, FIELD_TIME),
	DATADESC_MEMBER(m_flNextWeaponSearchTime, FIELD_TIME),
	DATADESC_EMBEDDED(m_ShotRegulator),
	DATADESC_KEY(m_SquadName, FIELD_STRING, "squadname"),
	DATADESC_MEMBER(m_iMySquadSlot, FIELD_INTEGER),
	DATADESC_KEY(m_strHintGroup, FIELD_STRING, "hintgroup"),
	DATADESC_KEY(m_bHintGroupNavLimiting, FIELD_BOOLEAN, "hintlimiting"),
	DATADESC_CUSTOM(m_pTacticalServices, OwnedObjectSaveOps<CAI_TacticalServices>()),
	DATADESC_MEMBER(m_flWaitFinished, FIELD_TIME),
	DATADESC_MEMBER(m_flNextFlinchTime, FIELD_TIME),
	DATADESC_EMBEDDED(m_MoveAndShootOverlay),
	DATADESC_MEMBER(m_vecLastPosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vSavePosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vInterruptSavePosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_pHintNode, FIELD_EHANDLE),
	DATADESC_MEMBER(m_cAmmoLoaded, FIELD_INTEGER),
	DATADESC_MEMBER(m_flDistTooFar, FIELD_FLOAT),
	DATADESC_MEMBER(m_hGoalEnt, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flTimeLastMovement, FIELD_TIME),
	DATADESC_KEY(m_spawnEquipment, FIELD_STRING, "additionalequipment"),
	DATADESC_MEMBER(m_fNoDamageDecal, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hStoredPathTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_vecStoredPathGoal, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_nStoredPathType, FIELD_INTEGER),
	DATADESC_MEMBER(m_fStoredPathFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_bDidDeathCleanup, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bPerformAvoidance, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bIsMoving, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bFadeCorpse, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iDeathPose, FIELD_INTEGER),
	DATADESC_MEMBER(m_iDeathFrame, FIELD_INTEGER),
	DATADESC_MEMBER(m_bCheckContacts, FIELD_BOOLEAN),

	DATADESC_OUTPUT(m_OnDamaged, "OnDamaged"),
	DATADESC_OUTPUT(m_OnDeath, "OnDeath"),
	DATADESC_OUTPUT(m_OnHalfHealth, "OnHalfHealth"),
	DATADESC_OUTPUT(m_OnFoundEnemy, "OnFoundEnemy"),
	DATADESC_OUTPUT(m_OnLostEnemyLOS, "OnLostEnemyLOS"),
	DATADESC_OUTPUT(m_OnLostEnemy, "OnLostEnemy"),
	DATADESC_OUTPUT(m_OnFoundPlayer, "OnFoundPlayer"),
	DATADESC_OUTPUT(m_OnLostPlayerLOS, "OnLostPlayerLOS"),
	DATADESC_OUTPUT(m_OnLostPlayer, "OnLostPlayer"),
	DATADESC_OUTPUT(m_OnHearWorld, "OnHearWorld"),
	DATADESC_OUTPUT(m_OnHearPlayer, "OnHearPlayer"),
	DATADESC_OUTPUT(m_OnHearCombat, "OnHearCombat"),
	DATADESC_OUTPUT(m_OnDamagedByPlayer, "OnDamagedByPlayer"),
	DATADESC_OUTPUT(m_OnDamagedByPlayerSquad, "OnDamagedByPlayerSquad"),
	DATADESC_OUTPUT(m_OnDenyCommanderUse, "OnDenyCommanderUse"),
	DATADESC_OUTPUT(m_OnRappelTouchdown, "OnRappelTouchdown"),
	DATADESC_OUTPUT(m_OnWake, "OnWake"),

	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetRelationship", InputSetRelationship),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetHealth", InputSetHealth),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "BeginRappel", InputBeginRappel),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetSquad", InputSetSquad),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Wake", InputWake),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "ForgetEntity", InputForgetEntity),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "IgnoreDangerSounds", InputIgnoreDangerSounds),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Break", InputBreak),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartScripting", InputStartScripting),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopScripting", InputStopScripting),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "GagEnable", InputGagEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "GagDisable", InputGagDisable),

	DATADESC_USE(NPCUse),
	DATADESC_FUNCTION(CallNPCThink),
	DATADESC_FUNCTION(CorpseFallThink),
	DATADESC_FUNCTION(NPCInitThink),
DATADESC_END(CAI_BaseNPC)

CAI_BaseNPC::CAI_BaseNPC()
	: m_pLockedBestSound(std::make_unique<CSound>()), m_pEnemies(std::make_unique<CAI_Enemies>())
{
	m_fFlags |= FL_CHARACTER_NPC;
	m_InverseIgnoreConditions.SetAll();
	// Room for four entries up front spares the first reallocations; it is no limit on the list.
	m_UnreachableEnts.reserve(4);
	g_NpcList.push_back(this);
	g_nAISingleStepTarget = 0;
	// The first NPC in an empty list restarts the stagger clock. The globals outlive a level, and
	// a time kept from an earlier one could otherwise equal the new level's time and continue an
	// old count; -1 matches no game time.
	if (g_NpcList.size() == 1)
	{
		g_flLastReadyTime = -1.0f;
		g_nReadiedThisTick = 0;
		SetNextChaseRouteTime(-1.0f);
	}
	m_iFrameBlocked = -1;
	SetCollisionGroup(NPC_COLLISION_GROUP);
}

CAI_BaseNPC::~CAI_BaseNPC()
{
	const auto it = std::find(g_NpcList.begin(), g_NpcList.end(), this);
	// The last entry overwrites this one and the tail is dropped, which avoids shifting the rest.
	// When this NPC is itself the last entry, it is assigned to itself and then popped.
	if (it != g_NpcList.end())
	{
		*it = g_NpcList.back();
		g_NpcList.pop_back();
	}
	// Resetting the components here fixes their order of destruction independently of the order
	// the members are declared in, and the NPC's other members still exist while the components'
	// destructors run.
	m_pLockedBestSound.reset();
	m_pEnemies.reset();
	m_pPathfinder.reset();
	m_pNavigator.reset();
	m_pMotor.reset();
	m_pLocalNavigator.reset();
	m_pMoveProbe.reset();
	m_pSenses.reset();
	m_pTacticalServices.reset();
}

// Components are made here rather than in the constructor, so between the two their pointers are
// null. That is why SetDistLook, GetDistLook and InitNPC test the pointers they use.
void CAI_BaseNPC::PostConstruct(const char *pszClassName)
{
	BaseClass::PostConstruct(pszClassName);
	if (!CreateComponents())
	{
		// Every component is needed from the first think on: an NPC without
		// one would fail at its first use, so it is not let into the level.
		DevMsg("ERROR: %s could not create its AI components; removed\n", pszClassName ? pszClassName : "NPC");
		UTIL_Remove(this);
	}
}

// Works in two passes: first all seven components are created, then they are connected. A factory
// that returns null ends the first pass with false, leaving the earlier components in place but
// none of them initialised; PostConstruct then removes the NPC.
bool CAI_BaseNPC::CreateComponents()
{
	m_pSenses.reset(CreateSenses());
	if (!m_pSenses)
		return false;
	m_pMotor.reset(CreateMotor());
	if (!m_pMotor)
		return false;
	m_pLocalNavigator.reset(CreateLocalNavigator());
	if (!m_pLocalNavigator)
		return false;
	m_pMoveProbe.reset(CreateMoveProbe());
	if (!m_pMoveProbe)
		return false;
	m_pNavigator.reset(CreateNavigator());
	if (!m_pNavigator)
		return false;
	m_pPathfinder.reset(CreatePathfinder());
	if (!m_pPathfinder)
		return false;
	m_pTacticalServices.reset(CreateTacticalServices());
	if (!m_pTacticalServices)
		return false;
	m_MoveAndShootOverlay.SetOuter(this);
	// The connections hand out raw pointers: the motor gets the local navigator, and the local
	// navigator gets the navigator. Both targets must exist by now, which is why no Init call may
	// move up into the creation pass. The owners stay the NPC's smart pointers.
	m_pMotor->Init(m_pLocalNavigator.get());
	m_pLocalNavigator->Init(m_pNavigator.get());
	// Local navigator, navigator, pathfinder and tactical services all receive the same node
	// network, as g_pBigNet stands at this moment; a network assigned to the global later does not
	// reach them through this code.
	m_pLocalNavigator->SetNetwork(g_pBigNet);
	m_pNavigator->Init(g_pBigNet);
	m_pPathfinder->Init(g_pBigNet);
	m_pTacticalServices->Init(g_pBigNet);
	return true;
}

// Like the other factories below, it returns a new object that CreateComponents takes into a smart
// pointer, so the result must be heap-allocated and not owned elsewhere. The senses learn their
// NPC through SetOuter, where the others take it in the constructor.
CAI_Senses *CAI_BaseNPC::CreateSenses()
{
	auto *pSenses = new CAI_Senses;
	pSenses->SetOuter(this);
	return pSenses;
}

CAI_MoveProbe *CAI_BaseNPC::CreateMoveProbe()
{
	return new CAI_MoveProbe(this);
}

CAI_Motor *CAI_BaseNPC::CreateMotor()
{
	return new CAI_Motor(this);
}

CAI_LocalNavigator *CAI_BaseNPC::CreateLocalNavigator()
{
	return new CAI_LocalNavigator(this);
}

CAI_Navigator *CAI_BaseNPC::CreateNavigator()
{
	return new CAI_Navigator(this);
}

CAI_Pathfinder *CAI_BaseNPC::CreatePathfinder()
{
	return new CAI_Pathfinder(this);
}

CAI_TacticalServices *CAI_BaseNPC::CreateTacticalServices()
{
	return new CAI_TacticalServices(this);
}

// Only a blocker of the prop door family is passed on to OnObstructionPreSteer, whose answer is
// returned. For any other blocker, or none, the result is false and pOutcome stays unwritten.
bool CAI_BaseNPC::OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	CBaseEntity *pObstruction = goal.directProbe.blocker;
	if (!IsOfDataClass(pObstruction, "CBasePropDoor"))
		return false;
	return OnObstructionPreSteer(goal, pObstruction, clearDistance, pOutcome);
}

// The counterpart of OnBaseMoveComputed for blockers of the "CBaseDoor" family, which go to
// OnObstructingDoor. Here too a missing blocker gives false and leaves pOutcome as it was.
bool CAI_BaseNPC::OnObstructionBeforeSteer(LocalMoveGoal &goal, float clearDistance, int *pOutcome)
{
	CBaseEntity *pObstruction = goal.directProbe.blocker;
	if (!IsOfDataClass(pObstruction, "CBaseDoor"))
		return false;
	return OnObstructingDoor(goal, pObstruction, clearDistance, pOutcome);
}

void CAI_BaseNPC::Precache()
{
	BaseClass::Precache();
	// An NPC picks its behaviour from its class's schedules, so one whose schedules failed to load
	// is removed here instead of being left to run without them.
	if (!ClassSchedulesLoaded())
	{
		DevMsg("ERROR: Rejecting spawn of %s as error in NPC's schedules.\n", GetDebugName());
		UTIL_Remove(this);
	}
}

bool CAI_BaseNPC::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// "0" or nothing: no equipment.
	if (strcmp(pszKeyName, "additionalequipment") == 0)
	{
		// A null value, "" and "0" all become STRING_NONE, while any other text is pooled as the
		// weapon's class name. The key is handled here before the base class, so the general key
		// handling never stores a literal "0" for it.
		m_spawnEquipment = pszValue && *pszValue && strcmp(pszValue, "0") != 0 ? AllocPooledString(pszValue)
																			   : STRING_NONE;
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CAI_BaseNPC::SetDistLook(float distance)
{
	// The distance is kept in the senses alone. Without them the value is dropped, not remembered
	// for later, and GetDistLook answers 0.
	if (m_pSenses)
		m_pSenses->SetDistLook(distance);
}

float CAI_BaseNPC::GetDistLook() const
{
	return m_pSenses ? m_pSenses->GetDistLook() : 0.0f;
}

void CAI_BaseNPC::SetEnemy(CBaseEntity *pEnemy)
{
	// The comparison must come before the assignment, or no change would ever be seen. Setting the
	// same enemy again keeps the first acquisition time; changing to another, or from a live enemy
	// to null, stamps the current time.
	if (pEnemy != m_hEnemy.Get())
		m_flTimeEnemyAcquired = CurrentTime();
	m_hEnemy = pEnemy;
}

// First of the two spawn stages: it sets the NPC's starting state and leaves the rest to
// NPCInitThink. Health, capabilities, hull type and spawn flags are read here, so a class has to
// set them before calling this.
void CAI_BaseNPC::InitNPC()
{
	// Without game rules NPCs are allowed. When the rules refuse them, the early return leaves no
	// think set, so the later spawn stages are never scheduled from here.
	if (g_pGameRules && !g_pGameRules->AllowNPCs())
	{
		UTIL_Remove(this);
		return;
	}
	if (IsNotSolidHook())
		AddFlag(NPC_NOT_SOLID_MOVEMENT_FLAG);
	AddFlag(NPC_MOVEMENT_FLAGS);
	m_Collision.AddSolidFlags(NPC_SOLID_FLAGS);

	m_flOriginalYaw = GetAbsAngles().y;
	SetBlocksLOS(false);
	m_flGravity = 1.0f;
	SetTakeDamage(NPC_TAKES_DAMAGE);
	if (m_pMotor)
		m_pMotor->SetIdealYawAndSpeed(GetLocalAngles().y);
	// The starting health becomes the maximum: an NPC that arrives with 40 health gets a maximum
	// of 40. Setting m_iHealth after this call would leave the maximum behind.
	m_iMaxHealth = m_iHealth;
	m_lifeState = LIFESTATE_LIVING;
	NetworkStateChanged();

	m_IdealNPCState = NPC_STATE_IDLE;
	SetIdealActivity(ACT_IDLE);
	SetActivity(ACT_IDLE);
	ClearCommandGoal();
	// Overwriting the whole struct clears task index, status, times and failure code together, so
	// nothing of an earlier schedule carries over into SCHED_IDLE_STAND chosen below.
	m_ScheduleState = AIScheduleState_t();
	m_pSchedule = nullptr;
	SetScheduleType(SCHED_IDLE_STAND);
	if (m_pNavigator)
		m_pNavigator->ClearGoal();
	m_pHintNode = nullptr;

	m_afMemory = 0;
	m_hEnemy = nullptr;
	const bool bLongRange = HasSpawnFlags(kNpcFlagLongRange);
	// The long-range spawn flag lifts two limits at once: the too-far distance goes from 1024 to
	// 1e9, which is in effect no limit, and the sight distance set below goes from 2048 to 6000.
	m_flDistTooFar = bLongRange ? 1e9f : 1024.0f;
	SetDistLook(bLongRange ? 6000.0f : 2048.0f);
	m_Conditions.ClearAll();
	// Adding the hull's corners cancels the sideways parts when the hull is centred on the origin.
	// For mins (-16, -16, 0) and maxs (16, 16, 72) the sum is (0, 0, 72) and the eyes sit at (0,
	// 0, 54), three quarters of the height.
	m_vDefaultEyeOffset = 0.75f * (AI_HullMins(GetHullType()) + AI_HullMaxs(GetHullType()));
	SetViewOffset(m_vDefaultEyeOffset);

	EquipSpawnWeapon();

	m_pfnUse = static_cast<USEPTR>(&CAI_BaseNPC::NPCUse);
	// Second stage of the spawn: the think function set here runs once and is replaced by
	// CallNPCThink in ReadyNPC. The short delay puts it after the current frame's spawning.
	SetThink(&CAI_BaseNPC::NPCInitThink);
	SetNextThink(CurrentTime() + NPC_INIT_THINK_DELAY);
	m_bForceConditionsGather = true;
	m_Efficiency = AIE_NORMAL;

	CreatePhysics();
	if (HasSpawnFlags(kNpcFlagEfficient))
		m_Efficiency = AIE_EFFICIENT;

	// The network state is marked only on a real change, so an NPC whose corpse setting already
	// matches causes no extra update. The death pose below follows the same pattern, with one mark
	// for both of its fields.
	const bool bFade = ShouldFadeOnDeath();
	if (bFade != m_bFadeCorpse)
	{
		m_bFadeCorpse = bFade;
		NetworkStateChanged();
	}
	m_GiveUpOnDeadEnemyTimer.SetRange(0.75f, 2.0f);
	// The largest float lies later than any game time, so the field cannot be mistaken for a
	// recent movement until a real time is written to it.
	m_flTimeLastMovement = FLT_MAX;
	m_flIgnoreDangerSoundsUntil = 0.0f;
	if (m_iDeathPose != -1 || m_iDeathFrame != 0)
	{
		m_iDeathPose = -1;
		m_iDeathFrame = 0;
		NetworkStateChanged();
	}
	m_EnemiesSerialNumber = -1;
}

// Gives nothing unless the class can use weapons and an equipment name is set. The test for "0"
// repeats the one in KeyValue because m_spawnEquipment is an ordinary field that can also be
// filled without passing through there.
void CAI_BaseNPC::EquipSpawnWeapon()
{
	if (!(GetCapabilities() & AI_CAP_USE_WEAPONS) || m_spawnEquipment == STRING_NONE)
		return;
	const char *pszClass = STRING(m_spawnEquipment);
	if (!*pszClass || strcmp(pszClass, "0") == 0)
		return;
	auto *pWeapon = dynamic_cast<CBaseCombatWeapon *>(CreateEntityByName(pszClass));
	if (!pWeapon)
	{
		DevWarning("%s: \"additionalequipment\" %s is no weapon class; none given\n", GetDebugName(), pszClass);
		return;
	}
	// The weapon's name derives from the NPC's: "guard1" carries "guard1_weapon". It has to be set
	// before DispatchSpawn so that the weapon already spawns under it. The buffer cuts names at
	// 255 characters, and an unnamed NPC leaves its weapon unnamed.
	if (GetEntityName() != STRING_NONE && *STRING(GetEntityName()))
	{
		char szName[256];
		snprintf(szName, sizeof(szName), "%s_weapon", STRING(GetEntityName()));
		pWeapon->KeyValue("targetname", szName);
	}
	// The weapon is spawned before it is equipped, so Weapon_Equip receives an entity whose own
	// spawn setup has already run.
	DispatchSpawn(pWeapon);
	Weapon_Equip(pWeapon);
}

// Runs one think after InitNPC, when entities spawned in the same frame exist and can be found by
// name. Relationships are applied first, then ReadyNPC places the NPC and StartNPC follows.
void CAI_BaseNPC::NPCInitThink()
{
	if (m_RelationshipString != STRING_NONE)
		AddRelationship(STRING(m_RelationshipString));
	ReadyNPC();
	StartNPC();
	if (m_SleepState > 0)
		AddEffects(EFFECT_NO_DRAW);
	// Counts this as the last real think, so that the first regular think measures its interval
	// from here and not from time 0.
	m_flLastRealThinkTime = CurrentTime();
}

void CAI_BaseNPC::ReadyNPC()
{
	const MoveType_t moveType = GetMoveType();
	// These NPCs keep the position they have: fliers and ballistic movers need no floor, and those
	// from a maker, those not solid and those attached to a parent are not dropped either. They
	// start without a ground entity.
	if (moveType == MOVETYPE_FLY || moveType == MOVETYPE_BALLISTIC || (GetCapabilities() & AI_CAP_MOVE_FLY) ||
		HasSpawnFlags(kNpcFlagPlacedByMaker) || IsNotSolidHook() || GetMoveParent())
	{
		SetGroundEntity(nullptr);
	}
	else
	{
		const Vector origin = GetAbsOrigin();
		traceresult_t trace;
		// Sweeps the NPC's hull from 0.1 above its origin down to 2048 below it, using its own
		// solid mask and collision group, so it comes to rest on what would also stop its
		// movement.
		UTIL_TraceHull(origin + Vector(0.0f, 0.0f, READY_FLOOR_START_HEIGHT),
					   origin - Vector(0.0f, 0.0f, READY_FLOOR_SEARCH_DEPTH), AI_HullMins(GetHullType()),
					   AI_HullMaxs(GetHullType()), PhysicsSolidMaskForEntity(), this, GetCollisionGroup(), &trace);
		// Two cases share the warning: the hull began inside something solid, or it fell the full
		// distance and a fraction of 1 shows that no floor was hit.
		if (trace.m_bStartSolid || trace.m_flFraction >= 1.0f)
		{
			Warning("NPC %s stuck in wall--level design error at (%.2f %.2f %.2f)\n", GetDebugName(), origin.x,
					origin.y, origin.z);
			const ConVar *pDeveloper = DeveloperVar();
			// The overlay bit needs a "developer" value of 2 or more; at 0 or 1, or without the
			// variable, only the warning is printed.
			if (pDeveloper && pDeveloper->GetInt() > 1)
				m_debugOverlays |= DEBUG_OVERLAY_STUCK;
		}
		SetAbsOrigin(trace.m_vecEndPos);
	}

	// Unset and empty names both mean that there is no path to follow. A name that matches no
	// entity only warns, and the NPC is still made ready.
	if (m_target != STRING_NONE && *STRING(m_target))
	{
		m_hGoalEnt = gEntList.FindEntityByName(nullptr, STRING(m_target), this);
		if (CBaseEntity *pGoal = m_hGoalEnt.Get())
			StartTargetPath(pGoal);
		else
			Warning("ReadyNPC()--%s couldn't find target %s\n", GetDebugName(), STRING(m_target));
	}

	InitSquad();

	SetThink(&CAI_BaseNPC::CallNPCThink);
	const float now = CurrentTime();
	// Exact equality is enough here because NPCs readied in one tick read the same clock value;
	// any other value starts a new group at offset 0.
	if (now != g_flLastReadyTime)
	{
		g_flLastReadyTime = now;
		g_nReadiedThisTick = 0;
	}
	// The first NPC of a tick thinks at once, the second after 0.15 s and the third after 0.075 s.
	// With twenty offsets the 21st wraps round to 0 and shares the first one's tick; the modulo
	// keeps the index inside the table.
	SetNextThink(now + READY_THINK_OFFSETS[g_nReadiedThisTick % std::size(READY_THINK_OFFSETS)]);
	++g_nReadiedThisTick;

	m_ScriptArrivalActivity = ACT_INVALID;
	m_strScriptArrivalSequence = STRING_NONE;

	// An NPC that waits for a script is forced into the idle state without an enemy, and its idle
	// schedule from InitNPC gives way to SCHED_WAIT_FOR_SCRIPT.
	if (HasSpawnFlags(kNpcFlagWaitForScript))
	{
		const NPC_STATE oldState = m_NPCState;
		if (oldState != NPC_STATE_IDLE)
			m_flLastStateChangeTime = now;
		if (GetEnemy())
		{
			SetEnemy(nullptr);
			DevMsg("Stripped\n");
		}
		m_NPCState = NPC_STATE_IDLE;
		// The new state is already stored when OnStateChange is called, so a handler that reads
		// m_NPCState sees idle and needs the argument for the old state. An NPC that was idle
		// before gets no call.
		if (oldState != NPC_STATE_IDLE)
			OnStateChange(oldState, NPC_STATE_IDLE);
		// Taking the ideal activity as current and the running sequence as ideal makes both pairs
		// agree, so neither asks for an animation change while the NPC waits.
		m_Activity = m_IdealActivity;
		m_nIdealSequence = GetSequence();
		SetScheduleType(SCHED_WAIT_FOR_SCRIPT);
	}
}

// Ignores the use. InitNPC installs it, so a class that wants to react must set its own handler
// after that call.
void CAI_BaseNPC::NPCUse(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
}

// Polls every 0.1 s until the corpse is on the ground, then stops both its thinking and its
// movement. There is no time limit: a corpse that never lands keeps polling.
void CAI_BaseNPC::CorpseFallThink()
{
	if (GetFlags() & FL_GROUNDED)
	{
		SetThink(nullptr);
		SetMoveType(MOVETYPE_NONE);
		return;
	}
	SetNextThink(CurrentTime() + 0.1f);
}

void CAI_BaseNPC::UpdateOnRemove()
{
	// Covers an NPC that is no longer living but is removed before its death cleanup ran; the flag
	// prevents a second cleanup. One removed while alive skips it. It comes before the base
	// class's removal, while the NPC is still intact.
	if (!m_bDidDeathCleanup && m_lifeState != LIFESTATE_LIVING)
		CleanupOnDeath(nullptr, false);
	BaseClass::UpdateOnRemove();
}

bool CAI_BaseNPC::IsUnreachable(CBaseEntity *pEntity)
{
	const float now = CurrentTime();
	// Asking also tidies the list: entries whose entity is gone or whose time has passed are
	// erased first. An entry expiring at 12.0 still counts at exactly 12.0 and is dropped at the
	// next later time.
	std::erase_if(m_UnreachableEnts, [now](const UnreachableEnt_t &entry) {
		return !entry.hUnreachableEnt.Get() || now > entry.fExpireTime;
	});
	// After the purge no remaining entry has an empty handle, so a null pEntity matches nothing
	// and gives false.
	return std::any_of(m_UnreachableEnts.begin(), m_UnreachableEnts.end(),
					   [pEntity](const UnreachableEnt_t &entry) { return entry.hUnreachableEnt.Get() == pEntity; });
}
