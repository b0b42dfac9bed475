// CAI_BaseNPC: the base of every computer-controlled character. It is a
// combat character and, as its second base, the default movement sink that
// its motor and navigator report to. It owns its AI components (senses,
// motor, local navigator, move probe, navigator, pathfinder, tactical
// services), its condition sets, its schedule and task state, its NPC state,
// its activities and its place in the list of all NPCs, and it declares the
// virtual operations at which NPC classes, behaviour hosts and actors
// specialise the AI, in their fixed order.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/ai_condition.h"
#include "dlls/ai/ai_efficiency.h"
#include "dlls/ai/ai_moveandshootoverlay.h"
#include "dlls/ai/ai_movemonitor.h"
#include "dlls/ai/ai_movementsink.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/ai/ai_schedulestate.h"
#include "dlls/ai/ai_shotregulator.h"
#include "dlls/ai/ai_simtimer.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"

#include <cfloat>
#include <memory>
#include <vector>

class CAI_BaseNPC;
struct AI_NavGoal;
class CAI_BehaviorBase;
class CAI_Enemies;
class CAI_Expresser;
class CAI_Hint;
class CAI_LocalNavigator;
class CAI_Motor;
class CAI_MoveProbe;
class CAI_Navigator;
class CAI_Pathfinder;
class CAI_Senses;
class CAI_Squad;
class CAI_TacticalServices;
class CBaseCombatWeapon;
class CSound;
class CTakeDamageInfo;
struct CAI_ClassIdSpaces;

// What an NPC is about, from idle to dead. It is saved as an int, so any int
// may come back from a save: the restore drops one that is no state.
enum NPC_STATE : int
{
	NPC_STATE_INVALID = -1,
	NPC_STATE_NONE = 0,
	NPC_STATE_IDLE,
	NPC_STATE_ALERT,
	NPC_STATE_COMBAT,
	NPC_STATE_SCRIPT,
	NPC_STATE_PLAYDEAD,
	NPC_STATE_PRONE,
	NPC_STATE_DEAD,
};

// Spawn flags of NPCs, also read by the combat character code they build on.
// A sleeping NPC that waits for a threat does not listen for sounds.
constexpr int kNpcFlagWaitTillSeen = 0x1;
// Gagged: no idle sounds.
constexpr int kNpcFlagGag = 0x2;
// Made by a maker (which sets it), so not dropped to the floor at spawn.
constexpr int kNpcFlagPlacedByMaker = 0x4;
// Drops an "item_healthvial" where it dies.
constexpr int kNpcFlagDropHealthKit = 0x8;
// No sensing and no enemy; starts thinking at efficiency 1.
constexpr int kNpcFlagEfficient = 0x10;
// Starts in the schedule that waits for a scripted sequence.
constexpr int kNpcFlagWaitForScript = 0x80;
// Long ranges: the weapon it equips reaches as far as any weapon can, and it sees further.
constexpr int kNpcFlagLongRange = 0x100;
// Its corpse fades after death; makers set it when asked to.
constexpr int kNpcFlagFadeCorpse = 0x200;
// Gathers sense conditions outside the player's view.
constexpr int kNpcFlagAlwaysThink = 0x400;
// Kept as text for makers to copy instead of spawning in the level.
constexpr int kNpcFlagTemplate = 0x800;
// Counts as scripted activity.
constexpr int kNpcFlagScriptedActivity = 0x1000;
// A weapon it drops is removed at once.
constexpr int kNpcFlagNoWeaponDrop = 0x2000;

// The running schedule's task state, saved with the NPC.
struct AIScheduleState_t
{
	DATADESC_DECLARE();

	int iCurTask = 0;
	// 0 new, 1 running movement and task, 2 running movement, 3 running task, 4 complete.
	int fTaskStatus = 0;
	float timeStarted = 0.0f;
	float timeCurTaskStarted = 0.0f;
	// A failure code 0-27 (0: none); a failure given as text reads above 27.
	int taskFailureCode = 0;
	int iTaskInterrupt = 0;
	bool bTaskRanAutomovement = false;
	bool bTaskUpdatedYaw = false;
};

// An entity the NPC found it cannot reach, until the entry expires.
struct UnreachableEnt_t
{
	DATADESC_DECLARE();

	EHANDLE hUnreachableEnt;
	float fExpireTime = 0.0f;
	Vector vLocationWhenUnreachable{0.0f, 0.0f, 0.0f};
};

// The header an NPC saves before its fields: the version of its save, what
// it had, and its schedules and sequence by name.
struct AIExtendedSaveHeader_t
{
	DATADESC_DECLARE();

	static constexpr short CURRENT_VERSION = 5;
	// The NPC had an enemy, its target existed, its navigator had a goal.
	static constexpr int FLAG_HAD_ENEMY = 0x1;
	static constexpr int FLAG_HAD_TARGET = 0x2;
	static constexpr int FLAG_HAD_NAV_GOAL = 0x4;
	static constexpr int NAME_SIZE = 128;

	short version = CURRENT_VERSION;
	int flags = 0;
	char szSchedule[NAME_SIZE] = {};
	int scheduleCrc = 0;
	char szIdealSchedule[NAME_SIZE] = {};
	char szFailSchedule[NAME_SIZE] = {};
	char szSequence[NAME_SIZE] = {};
};

// The position that stands for none (a command goal not given).
inline Vector AI_InvalidVector()
{
	return Vector(FLT_MAX, FLT_MAX, FLT_MAX);
}

// Every NPC, in construction order until the first removal (a removed NPC's
// place takes the last one).
extern std::vector<CAI_BaseNPC *> g_NpcList;

// The checksum of a schedule's task list: a CRC-32 over the tasks, eight
// bytes each (task id and task data).
unsigned int AI_ScheduleTaskChecksum(const CAI_Schedule &schedule);
// The condition id that bit k of a condition set stands for, and the bit of
// a condition id (-1 for an id outside the set).
int AI_ConditionIdOfBit(int bit);
int AI_ConditionBitOfId(int conditionId);

class CAI_BaseNPC : public CBaseCombatCharacter, public CAI_DefMovementSink
{
public:
	CLASS_ALIASES(CAI_BaseNPC, CBaseCombatCharacter);
	DATADESC_DECLARE();

	CAI_BaseNPC();
	~CAI_BaseNPC() override;

	// The virtual operations of the NPC, in their fixed order.
	// Life: spawn-time set-up (each class calls it from its Spawn, after its
	// model, hull and capabilities), the first think's start and preparation,
	// and the once-only clean-up of a death.
	virtual void InitNPC();
	virtual void StartNPC() {}
	virtual void ReadyNPC();
	virtual void CleanupOnDeath(CBaseEntity *pCulprit = nullptr, bool bFireDeathOutput = true);
	// Components: creation and wiring (false when a factory gave none), and
	// the factories a class overrides to substitute its own component.
	virtual bool CreateComponents();
	virtual CAI_Senses *CreateSenses();
	virtual CAI_MoveProbe *CreateMoveProbe();
	virtual CAI_Motor *CreateMotor();
	virtual CAI_LocalNavigator *CreateLocalNavigator();
	virtual CAI_Navigator *CreateNavigator();
	virtual CAI_Pathfinder *CreatePathfinder();
	virtual CAI_TacticalServices *CreateTacticalServices();
	// Thinking, conditions and schedules.
	virtual void NPCThinkBody();
	virtual void RunAI();
	virtual void CollectConditions();
	virtual void PrescheduleThink() {}
	virtual void PostscheduleThink() {}
	// The running schedule is abandoned: navigation stops and its goal is
	// cleared, the locked sound is forgotten, the hint is released.
	virtual void OnScheduleChange();
	virtual void OnStartSchedule(int) {}
	virtual int SelectSchedule();
	virtual int SelectFailSchedule(int failedSchedule, int failedTask, int taskFailCode);
	virtual int TranslateSchedule(int scheduleType);
	// Both print "Called wrong StartTask()\n" / "Called wrong RunTask()\n" and forward.
	virtual void StartTaskObsolete(const Task_t *pTask);
	virtual void StartTask(const Task_t *pTask);
	virtual void RunTaskObsolete(const Task_t *pTask);
	virtual void RunTask(const Task_t *pTask);
	virtual bool CanThinkWhileScripted();
	// In SCRIPT state, in a script, during a scene or with the scripted-activity spawn flag.
	virtual bool IsInScriptedActivity();
	virtual bool GatherConditionsOutsidePVS() { return HasSpawnFlags(kNpcFlagAlwaysThink); }
	// How far the NPC sees along the direction (its eye direction for a zero
	// one) from the height given (its eyes' for FLT_MAX), up to 16384 units.
	virtual float DistanceToObstacle(const Vector &direction = Vector(0.0f, 0.0f, 0.0f), float height = FLT_MAX);
	virtual void OnFailedToStop();
	virtual const CAI_Schedule *GetSchedule(int scheduleType);
	virtual int GetLocalScheduleId(int globalScheduleId);
	virtual int GetGlobalScheduleId(int localScheduleId);
	virtual void TaskFail(int failCode);
	// Fails with a text of the caller's own (code FAIL_CUSTOM_TEXT); the text
	// must outlive the failure (a literal).
	void TaskFail(const char *pszFailureText);
	virtual const char *TaskName(int taskId);
	virtual int GetLocalTaskId(int globalTaskId);
	// The class name the class's schedule text is loaded under.
	virtual const char *GetSchedulingClassName() { return "CAI_BaseNPC"; }
	// False rejects the spawn in Precache.
	virtual bool ClassSchedulesLoaded() { return true; }
	virtual void BuildScheduleInterrupts() {}
	virtual const CAI_Schedule *GetNewSchedule();
	virtual const CAI_Schedule *GetFailSchedule();
	// Plays a flinch on damage; this form has no flinches and plays none.
	virtual void CheckFlinches() {}
	virtual void PlayFlinchGesture();
	virtual int SelectDeadSchedule();
	// Behaviours: the base NPC runs none.
	virtual CAI_BehaviorBase *GetRunningBehavior() { return nullptr; }
	virtual bool ShouldAcceptBehaviorChange() { return true; }
	virtual void OnBehaviorNotify(CAI_BehaviorBase *, int) {}
	virtual bool OnBehaviorChangeStatus(CAI_BehaviorBase *, bool) { return false; }
	virtual CAI_BehaviorBase **AccessBehaviors() { return nullptr; }
	virtual int NumBehaviors() { return 0; }
	virtual const char *ConditionName(int conditionId);
	virtual void RememberConditions();
	virtual NPC_STATE SelectIdealState();
	// Asked when an alerted NPC has nothing to react to: true sends it back to IDLE.
	virtual bool ShouldGoToIdleState() { return false; }
	virtual void OnStateChange(NPC_STATE, NPC_STATE) {}
	virtual void PostRunAI(bool bInPVS);
	// Activities.
	virtual void SetActivity(Activity activity);
	virtual bool IsMovementActivity(Activity activity);
	virtual void OnChangeActivity(Activity) {}
	// Senses (the senses of this form sense nothing, so these see and hear nothing).
	virtual bool QueryHearSound(CSound *pSound);
	virtual bool QuerySeeEntity(CBaseEntity *) { return true; }
	virtual void OnSeeEntities() {}
	virtual void OnHearSounds() {}
	virtual void OnSensesLook(CBaseEntity *) {}
	virtual bool IsIgnoredBySenses() { return false; }
	virtual int GetSoundInterests() { return 0x2017; }
	// The locked sound while it holds one, else the senses' best sound.
	virtual CSound *GetBestSound();
	virtual CSound *GetBestScent();
	virtual float HearingSensitivity() { return 1.0f; }
	virtual bool ShouldIgnoreSound(CSound *) { return false; }
	// Clears the sight and hearing conditions.
	virtual void ClearSenseConditions();
	// Enemies. There is no enemy choice yet: the best enemy is the current one.
	virtual CBaseEntity *BestEnemy();
	// An NPC is a valid enemy when CanBeAnEnemyOf agrees; other entities always.
	virtual bool IsValidEnemy(CBaseEntity *pEnemy);
	// True unless asleep (sleep state 2 or more).
	virtual bool CanBeAnEnemyOf(CBaseEntity *pEnemy);
	// True without an enemy or with one that is dead.
	virtual bool ShouldChooseNewEnemy();
	// Sets the conditions of seeing the enemy and of the innate range attacks.
	virtual void CollectEnemyConditions(CBaseEntity *pEnemy);
	virtual void StartTargetPath(CBaseEntity *pPathStart);
	virtual bool ShouldIgnoreEnemyHook() { return false; }
	// How far a chased goal may lie from where its target now is before the
	// route is rebuilt: more the longer the NPC takes to get there (up to 120
	// units, 1.2 times that for a target that is not the player).
	virtual float EstimateApproachTime(CBaseEntity *pTarget, int goalType, const Vector &goalPosition,
									   const Vector &targetPosition);
	virtual bool QueryHook315() { return false; }
	// Whether the NPC likes the entity; with none, the local player in single
	// player (true while there is no player yet), never in multiplayer.
	virtual bool IsPlayerAlly(CBaseEntity *pPlayer = nullptr);
	virtual bool QueryHook317() { return false; }
	virtual bool QueryHook318() { return false; }
	virtual bool QueryHook319() { return false; }
	// Orders.
	virtual void SetCommandGoal(const Vector &goal);
	virtual void ClearCommandGoal();
	virtual void OnTargetOrder() {}
	virtual void OnMoveOrder() {}
	virtual bool IsCommandableHook() { return false; }
	// Called when no route to the command goal exists.
	virtual void OnMoveToCommandGoalFailed() {}
	virtual int CommandHook326() { return 0; }
	virtual bool ReceiveTargetOrder();
	virtual void ReceiveMoveOrder(const Vector &goal);
	// False while running SCHED_FORCED_GO or SCHED_FORCED_GO_RUN.
	virtual bool CanBeCommanded();
	// Whether a scripted sequence may take the NPC: alive and not already held by one.
	virtual bool CanPlaySequence(bool bDisregardState, int interruptLevel);
	// True while alive.
	virtual bool CanPlaySentence(bool bDisregardState);
	// Sentences: this form has no sentence playing and speaks none (-1).
	virtual float PlaySentence(const char *pszSentence, float delay, float volume, int soundLevel,
							   CBaseEntity *pListener = nullptr);
	virtual float PlayScriptedSentence(const char *pszSentence, float delay, float volume, int soundLevel,
									   bool bConcurrent, CBaseEntity *pListener);
	// A sound of the priority may start: the wait is over or the priority beats the waiting sound's.
	virtual bool CanMakeSound(int priority);
	virtual void JustMadeSound(int priority, float duration);
	// Sound hooks.
	virtual void DeathSound(const CTakeDamageInfo &) {}
	virtual void AlertSound() {}
	virtual void IdleSound() {}
	virtual void PainSound(const CTakeDamageInfo &) {}
	virtual void FearSound() {}
	virtual void LostEnemySound() {}
	virtual void FoundEnemySound() {}
	virtual void SpeakSentence(int) {}
	// In IDLE or ALERT a 1-in-100 chance unless gagged.
	virtual bool ShouldPlayIdleSound();
	virtual CAI_Expresser *GetExpresser() { return nullptr; }
	// The class's capabilities joined with the active weapon's.
	virtual int GetCapabilities();
	// Movement hooks.
	// Whether a failed move ends the route: not for a movement failure
	// (bMovementFailed) while a scripted move runs.
	virtual bool ShouldFailNav(bool bMovementFailed);
	virtual bool NavBlockedHook() { return false; }
	// The speed the NPC moves at over its ideal ground speed; 0 when either is 0.
	virtual float GetMovementSpeedRatio();
	// May replace the cost of the link from one node to another; false leaves it.
	virtual bool NavDistanceHook(int, int, int, float &) { return false; }
	virtual float CalcIdealYaw(const Vector &target);
	// Degrees per second the NPC turns.
	virtual float MaxYawSpeed() { return 45.0f; }
	// Facing targets, kept by the motor.
	virtual void AddFacingTarget(CBaseEntity *pTarget, float importance, float duration, float ramp = 0.0f);
	virtual void AddFacingTargetPosition(const Vector &target, float importance, float duration, float ramp = 0.0f);
	virtual void AddFacingTargetEntity(CBaseEntity *pTarget, float importance, float duration, float ramp = 0.0f);
	// Whether the motor holds a facing target now.
	virtual bool MotorFacingQuery();
	// Jumps rising at most 80, falling at most 192 and 250 across, with an
	// apex at most 100 above the start.
	virtual bool IsJumpLegal(const Vector &start, const Vector &apex, const Vector &end) const;
	virtual float StepHeight() const { return 18.0f; }
	virtual float GetJumpGravity() const { return 350.0f; }
	// Moves the NPC in the class's own way instead of the navigator's walk; true when it did.
	virtual bool OverrideMove(float) { return false; }
	virtual bool OverrideMoveFacing(const LocalMoveGoal &, float) { return false; }
	// Whether the hint group also limits the nodes the NPC walks.
	virtual bool IsNavHintGroupLimited();
	// Asked while moving: false (and the task fails) when the cover the route
	// leads to is in the enemy's sight.
	virtual bool CheckEnemyReachable();
	// Whether the current task keeps moving when the route's goal changes
	// (true without a task).
	virtual bool IsCurTaskContinuousMove();
	// Whether a route goal found by a task is still worth going to.
	virtual bool IsNavGoalStillValid(const Vector &) { return true; }
	virtual void OnMovementFailed() {}
	virtual void OnMovementComplete() {}
	// Whether the entity is in the unreachable list; expired entries are dropped.
	virtual bool IsUnreachable(CBaseEntity *pEntity);
	// A closed or closing brush door in this step's way: the NPC stops at it.
	virtual bool OnObstructingDoor(LocalMoveGoal &goal, CBaseEntity *pDoor, float clearDistance, int *pResult);
	// A prop door near on the route: an NPC that can open doors detours to
	// where it stands to open it.
	virtual bool OnObstructionPreSteer(LocalMoveGoal &goal, CBaseEntity *pDoor, float clearDistance, int *pResult);
	// Looking and aiming.
	virtual Vector GetViewOffset() { return m_vecViewOffset; }
	// The eye offset from the model, for every activity alike.
	virtual Vector EyeOffset(Activity) { return m_vDefaultEyeOffset; }
	// The nearest NPC within 1024 units that this one likes.
	virtual CBaseEntity *FindNearestFriend();
	virtual void AddLookTarget(CBaseEntity *, float, float, float) {}
	virtual void PickLookTarget() {}
	// Head look: this form turns no head.
	virtual void MaintainLookTargets(float) {}
	virtual void UpdateHeadLook() {}
	virtual bool ValidEyeTarget(const Vector &) { return true; }
	// The motor's ideal yaw.
	virtual float MotorQuery379();
	// Aim poses: this form has none to set.
	virtual void UpdateAim() {}
	virtual void SetAim(const Vector &) {}
	virtual void RelaxAim() {}
	virtual int AimHook383() { return 0; }
	// Sets the schedule, then a route to the goal entity or along the path from it.
	virtual bool ScheduledMoveToGoalEntity(int scheduleType, CBaseEntity *pGoal, Activity movementActivity);
	virtual bool ScheduledFollowPath(int scheduleType, CBaseEntity *pPathStart, Activity movementActivity);
	// Plays a scene file as an instanced scene of this NPC; the scene's length.
	virtual float PlayScene(const char *pszScene, float delay = 0.0f);
	// Plays one sound line as a generated scene; the line's length.
	virtual float PlayAutoGeneratedSoundScene(const char *pszSound);
	// Enemy memory.
	virtual CAI_Enemies *GetEnemies() { return m_pEnemies.get(); }
	// Forgets the current enemy's record.
	virtual void RemoveMemory();
	virtual bool UpdateEnemyMemory(CBaseEntity *pEnemy, const Vector &position, CBaseEntity *pInformer = nullptr);
	// This form reacts at once.
	virtual float GetReactionDelay(CBaseEntity *) { return 0.0f; }
	virtual void OnRangeAttack1() {}
	virtual void OnUpdateShotRegulator() {}
	// Squads: there is no squad code yet; an NPC joins none.
	virtual void InitSquad() {}
	virtual const char *GetSquadSlotName(int slot);
	virtual void SetSquad(CAI_Squad *pSquad) { m_pSquad = pSquad; }
	virtual bool IsSilentSquadMember() const { return false; }
	// Cover: a node hidden from the sound (at least its volume, at most 120
	// units from it) or from the entity's eyes, within CoverRadius.
	virtual bool FindCoverFromSound(CSound *pSound, Vector *pResult);
	virtual bool FindCoverFromEntity(CBaseEntity *pEntity, float minDistance, float maxDistance, Vector *pResult);
	virtual bool FindCoverNearPosition(CBaseEntity *, const Vector &, float, Vector *) { return false; }
	virtual bool IsValidCoverSpot(const Vector &, const CAI_Hint *) { return true; }
	virtual bool IsValidShootSpot(const Vector &, const CAI_Hint *) { return true; }
	virtual bool TestShootPosition(const Vector &shootPosition, const Vector &targetPosition);
	// The line of fire is traced; true when something other than the enemy blocks it.
	virtual bool WeaponLineOfSight(const Vector &shootPosition, const Vector &targetPosition,
								   CBaseEntity **ppBlocker = nullptr);
	virtual float CoverRadius() { return 1024.0f; }
	virtual void OnChangeHintGroup(string_t, string_t) {}
	virtual bool ShouldFadeOnDeath() { return HasSpawnFlags(kNpcFlagFadeCorpse); }
	// The condition a range attack at the enemy meets (dot: the facing's cosine
	// toward the enemy, distance in units); none without the attack.
	virtual int RangeAttack1Conditions(float, float) { return COND_NONE; }
	virtual int RangeAttack2Conditions(float, float) { return COND_NONE; }
	virtual int MeleeAttack1Conditions(float, float) { return COND_NONE; }
	virtual int MeleeAttack2Conditions(float, float) { return COND_NONE; }
	virtual bool ShouldMoveAndShootHook() { return true; }
	virtual void MoveAndShootHook413() {}
	virtual bool UsesSquadAttackSlots() { return false; }
	// "!self", "!enemy", "!player", "!target1" (the NPC's target) or an entity's name.
	virtual CBaseEntity *FindNamedEntity(const char *pszName);
	virtual void ClearAttackConditions();
	// A weapon user looks for a better weapon once its search time has come.
	virtual bool ShouldLookForBetterWeapon();
	// The weapon's line of fire; with bSetConditions COND_WEAPON_HAS_LOS follows it.
	virtual bool WeaponLOSCondition(const Vector &ownerPosition, const Vector &targetPosition, bool bSetConditions);
	// True adds movement flag 0x400 at spawn and skips the floor drop.
	virtual bool IsNotSolidHook() { return false; }
	virtual void BeginRappel() {}
	// This form keeps route goals where they are.
	virtual Vector AdjustPathGoalForEntity(CBaseEntity *, const Vector &goal) { return goal; }
	// Twice the hull width.
	virtual float GetDefaultNavGoalTolerance();
	virtual bool ShouldChaseEnemyBeVisible() { return true; }
	virtual void PostConditionsHook() {}
	// Hints: every hint is usable, keeps its activity and has no delay.
	virtual bool IsHintUsableHook(CAI_Hint *) { return true; }
	virtual Activity TranslateHintActivity(const CAI_Hint *, Activity activity) { return activity; }
	virtual float GetHintDelay(short) { return 0.0f; }
	// Without cover hints the NPC stands idle in cover and reloads with the plain reload.
	virtual Activity GetCoverActivity(CAI_Hint *) { return ACT_IDLE; }
	virtual Activity GetReloadActivity(CAI_Hint *);
	virtual void SetTurnActivity();
	// Hit groups do not scale damage yet.
	virtual float GetHitgroupDamageMultiplier(int, const CTakeDamageInfo &) { return 1.0f; }
	virtual bool CanShootThroughBlocker(CBaseEntity *) { return false; }
	virtual Activity GetFlinchActivity(bool bHeavyDamage, bool bGesture);
	// Shooting: at the enemy's body, along the straight line.
	virtual Vector GetActualShootPosition(const Vector &shootOrigin);
	virtual Vector GetActualShootTrajectory(const Vector &shootOrigin);
	virtual void CollectShotStats(const Vector &, const Vector &) {}
	virtual bool CanMoveAndShoot();
	virtual bool IsLightDamage(const CTakeDamageInfo &info);
	virtual bool IsHeavyDamage(const CTakeDamageInfo &info);
	// Equips the weapon the NPC picks up.
	virtual void PickupWeapon(CBaseCombatWeapon *pWeapon);
	virtual void OnTaskAnimEvent(CBaseEntity *) {}
	virtual void OnSquadMemberRemoved(CAI_BaseNPC *) {}
	// A yaw with free space in front.
	virtual float CalcReasonableFacing(bool bForce = false);
	virtual bool IsValidReasonableFacing(const Vector &, float) { return true; }
	// 60 units, 42 while the current task is TASK_FACE_ENEMY.
	virtual float GetReasonableFacingDist();
	// The id spaces of a class that numbers schedules and tasks of its own;
	// null for one that uses only the shared ones.
	virtual CAI_ClassIdSpaces *GetClassIdSpaces();
	// Prints what the NPC knows of its state as developer messages.
	virtual void ReportAIState();
	// Prints that a think took longer than the limit.
	virtual void ReportOverThinkLimit(float thinkMilliseconds);

	// Base-entity and combat-character operations the NPC overrides.
	void Precache() override;
	void PostConstruct(const char *pszClassName) override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	int Save(ISave &save) override;
	int Restore(IRestore &restore) override;
	bool ShouldSavePhysics() override { return false; }
	void OnRestore() override;
	void Event_Killed(const CTakeDamageInfo &info) override;
	int OnTakeDamage_Alive(const CTakeDamageInfo &info) override;
	void OnFriendDamaged(CBaseCombatCharacter *pSquadmate, CBaseEntity *pAttacker) override;
	void UpdateOnRemove() override;
	bool IsNPC() const override { return true; }
	bool IsTemplate() const override { return HasSpawnFlags(kNpcFlagTemplate); }
	// Whether the navigator walks a route.
	bool IsMoving() override;
	bool ShouldGib(const CTakeDamageInfo &) override { return false; }
	// The movement sink's door hooks: a prop door or a brush door in the move's way.
	bool OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override;
	bool OnObstructionBeforeSteer(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override;

	// Whether game code may set the NPC on fire; the level designer's "Ignite"
	// input does not ask. No NPC of this game accepts.
	virtual bool AcceptsIgnition() const { return false; }

	// The first think: relationships, ReadyNPC, StartNPC, the sleep effect.
	void NPCInitThink();
	// The use function: does nothing.
	void NPCUse(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);
	// A corpse settling to the ground.
	void CorpseFallThink();
	// The think of every think after the first.
	void CallNPCThink();
	// Wakes a sleeping NPC, with its "OnWake" output when asked.
	void Wake(bool bFireOutput = true);

	// Inputs.
	void InputSetRelationship(inputparams_t &params);
	// Applies relationship text (ai_basenpcrelationships.cpp): blank-separated
	// entries "<target> <D_HT|D_FR|D_LI|D_NU> [priority]"; only the last entry
	// may omit its priority. The target is an entity name (every entity of that
	// name), "player"/"!player" or an entity class name. A faulty entry stops
	// the parse; the entries before it stay applied.
	void AddRelationship(const char *pszText);
	void InputSetHealth(inputparams_t &params);
	void InputBeginRappel(inputparams_t &params);
	void InputSetSquad(inputparams_t &params);
	void InputWake(inputparams_t &params);
	void InputForgetEntity(inputparams_t &params);
	void InputIgnoreDangerSounds(inputparams_t &params);
	void InputBreak(inputparams_t &params);
	void InputStartScripting(inputparams_t &params);
	void InputStopScripting(inputparams_t &params);
	void InputGagEnable(inputparams_t &params);
	void InputGagDisable(inputparams_t &params);

	// Components.
	CAI_Senses *GetSenses() { return m_pSenses.get(); }
	CAI_Motor *GetMotor() { return m_pMotor.get(); }
	CAI_LocalNavigator *GetLocalNavigator() { return m_pLocalNavigator.get(); }
	CAI_MoveProbe *GetMoveProbe() { return m_pMoveProbe.get(); }
	CAI_Navigator *GetNavigator() { return m_pNavigator.get(); }
	CAI_Pathfinder *GetPathfinder() { return m_pPathfinder.get(); }
	CAI_TacticalServices *GetTacticalServices() { return m_pTacticalServices.get(); }

	// Conditions by local or global id; an id the class's condition space
	// does not know is ignored (set and clear do nothing, tests answer false).
	void SetCondition(int condition);
	// With bUseIgnore false, whether the condition was gathered before the
	// ignore mask dropped it.
	bool HasCondition(int condition, bool bUseIgnore = true);
	void ClearCondition(int condition);
	void ClearConditions(const int *pConditions, int count);
	CBaseEntity *GetEnemy() const { return m_hEnemy.Get(); }
	void SetEnemy(CBaseEntity *pEnemy);
	// Keeps the entity that blocked the NPC's line of fire.
	void RememberObstruction(CBaseEntity *pBlocker) { m_hObstruction = pBlocker; }
	CBaseEntity *GetObstruction() const { return m_hObstruction.Get(); }
	// Whether the NPC's debugging overlay (its lines of fire) is drawn.
	bool IsDebugOverlayOn() const { return m_bDebugOverlay; }
	void SetDebugOverlay(bool on) { m_bDebugOverlay = on; }

	NPC_STATE GetState() const { return m_NPCState; }
	void SetNPCState(NPC_STATE state);
	NPC_STATE GetIdealState() const { return m_IdealNPCState; }
	void SetIdealState(NPC_STATE state) { m_IdealNPCState = state; }
	AI_SleepState_t GetSleepState() const { return m_SleepState; }
	void SetSleepState(AI_SleepState_t sleepState) { m_SleepState = sleepState; }

	// Capability bits: what the NPC can do (open doors, use weapons, ...).
	int CapabilitiesGet() const { return m_afCapability; }
	void AddCapabilities(int capabilities) { m_afCapability |= capabilities; }
	void RemoveCapabilities(int capabilities) { m_afCapability &= ~capabilities; }
	void ClearCapabilities() { m_afCapability = 0; }

	// The door the NPC has asked to open, kept until that door is fully open.
	void SetOpeningDoor(CBaseEntity *pDoor) { m_hOpeningDoor = pDoor; }
	CBaseEntity *GetOpeningDoor() const { return m_hOpeningDoor.Get(); }

	// Scenes (ai_basenpcscene.cpp).
	// What the NPC does between the schedule step and the frame advance.
	virtual void RunSceneThink() {}
	// A hull outside the table (only a damaged save holds one) reads as the human hull.
	int GetHullType() const { return m_eHull >= 0 && m_eHull < NUM_HULLS ? m_eHull : HULL_HUMAN; }
	void SetHullType(int hull) { m_eHull = hull; }
	Activity GetActivity() const { return m_Activity; }
	// The activity's name in the NPC activity space; null for an id without a
	// name, "!!INVALID!!" outside a level.
	static const char *GetActivityName(int activityId);
	// The sequence of the movement activity plays at its ground speed; one
	// without motion of its own walks at 75 units a second, runs at 150.
	void StartMovementActivity(int activity);
	// The sequence's own ground speed; while walking a route on a sequence
	// without motion, the default speed of the movement activity (a sequence
	// reset on looping would otherwise stop the walk).
	float GetGroundSpeed() override;
	void StopMovementActivity();
	// Nothing here; actors look at the entity.
	virtual void AddLookTargetEntity(CBaseEntity *, float, float, float = 0.0f) {}
	// Lets go of the scripted sequence holding the NPC; false for a dying NPC.
	bool LeaveScript();
	bool SetScheduleType(int scheduleType);
	// The global id of the running schedule; SCHED_NONE without one.
	int GetCurSchedule() const { return m_pSchedule ? m_pSchedule->GetId() : SCHED_NONE; }
	const CAI_Schedule *GetCurScheduleRecord() const { return m_pSchedule; }
	bool IsCurSchedule(int scheduleId, bool bIdeal = true);
	const CAI_InterruptSet *GetScheduleInterrupts() const;
	const Task_t *GetCurTask() const;
	void ExtendSceneTime(float seconds);
	float GetSceneTime() const { return m_flSceneTime; }
	void SetTarget(CBaseEntity *pTarget) { m_hTargetEnt = pTarget; }
	CBaseEntity *GetTarget() const { return m_hTargetEnt.Get(); }
	// The time the route left takes at the NPC's ground speed.
	float GetPathTimeToGoal();

	// The hint group the NPC keeps to, and whether it also limits where it walks.
	string_t GetHintGroup() const { return m_strHintGroup; }
	bool IsHintGroupNavLimiting() const { return m_bHintGroupNavLimiting; }
	// Stores both; a changed name is told to OnChangeHintGroup.
	void SetHintGroup(string_t hintGroup, bool bNavLimiting = false);
	CBaseEntity *GetGoalEnt() const { return m_hGoalEnt.Get(); }
	void SetGoalEnt(CBaseEntity *pGoal) { m_hGoalEnt = pGoal; }

	void CompleteTask(bool bIgnoreSetFailedCondition = false);
	bool TaskIsComplete() const { return m_ScheduleState.fTaskStatus == TASKSTATUS_COMPLETE; }
	int GetTaskFailCode() const { return m_ScheduleState.taskFailureCode; }
	void SetIdealActivity(Activity activity);
	Activity GetIdealActivity() const { return m_IdealActivity; }
	Activity GetStoppedActivity() const { return ACT_IDLE; }
	// How far the NPC sees, and how far its range attacks reach.
	void SetDistLook(float distance);
	float GetDistLook() const;
	void SetDistTooFar(float distance) { m_flDistTooFar = distance; }
	float GetDistTooFar() const { return m_flDistTooFar; }

	// Capability bits.
	static constexpr int AI_CAP_MOVE_GROUND = 0x1;
	static constexpr int AI_CAP_MOVE_JUMP = 0x2;
	static constexpr int AI_CAP_MOVE_FLY = 0x4;
	static constexpr int AI_CAP_MOVE_CLIMB = 0x8;
	// Routes treat the NPC as a flier.
	static constexpr int AI_CAP_MOVE_FLY_LIKE = 0x10;
	// May fire while it moves.
	static constexpr int AI_CAP_MOVE_SHOOT = 0x40;
	// Direct moves skip their stand checks while "test_nav_opt" is on.
	static constexpr int AI_CAP_SKIP_NAV_GROUND_CHECK = 0x80;
	static constexpr int AI_CAP_INNATE_RANGE_ATTACK1 = 0x20000;
	static constexpr int AI_CAP_INNATE_RANGE_ATTACK2 = 0x40000;
	static constexpr int AI_CAP_USE_WEAPONS = 0x200000;
	static constexpr int AI_CAP_SQUAD = 0x4000000;
	// Does no damage to those it does not hate.
	static constexpr int AI_CAP_FRIENDLY_DMG_IMMUNE = 0x10000000;

	// What the areas of the NPC base add beyond the slots above.
	// Vocabulary: the activity names, the id spaces, the schedule library's
	// schedules and the base NPC's built-in ones (ai_basenpcvocabulary.cpp).
	// The NPC activity id space: ACT_INVALID and the shared activities 0 to
	// 400, then what classes add for their private activities.
	static void InitDefaultActivityNames();
	static void AddActivityName(const char *pszName, int activityId);
	// -1 for an unknown name or outside a level.
	static int GetActivityID(const char *pszName);
	// Sets up the base NPC's ids and parses its built-in schedules when the
	// schedule library is empty (the world's precache); a mistake in them
	// disables the AI. Always true.
	static bool EnsureDefaultSchedules();
	static void InitDefaultIds();
	static void RegisterDefaultSchedules();
	static void RegisterDefaultConditions();
	static void RegisterDefaultTasks();
	// Parses the built-in definitions in order; false at the first refused one.
	static bool LoadDefaultScheduleTexts();
	// The base NPC's id spaces, the parent of every class's own.
	static CAI_ClassIdSpaces &BaseClassIdSpaces();
	// The schedule to run for a type (local or global), as TranslateSchedule
	// makes it; SCHED_IDLE_STAND's when there is none.
	const CAI_Schedule *GetScheduleOfType(int scheduleType);
	void UpdateSleepState(bool bInPVS);
	// Whether other movers should steer around the NPC.
	void UpdatePerformAvoidance();
	// False while the AI is disabled or the node graph is being built.
	bool CanRunAIThisThink();
	AI_Efficiency_t GetEfficiency() const { return m_Efficiency; }
	void SetEfficiency(AI_Efficiency_t efficiency) { m_Efficiency = efficiency; }
	AI_MoveEfficiency_t GetMoveEfficiency() const { return m_MoveEfficiency; }
	void SetMoveEfficiency(AI_MoveEfficiency_t efficiency) { m_MoveEfficiency = efficiency; }
	float GetWakeRadius() const { return m_flWakeRadius; }
	bool IsPerformingAvoidance() const { return m_bPerformAvoidance; }
	float GetNextDecisionTime() const { return m_flNextDecisionTime; }
	int GetFrameBlocked() const { return m_iFrameBlocked; }
	bool UsedStandardThinkTime() const { return m_bUsingStandardThinkTime; }
	void ForceGatherConditions() { m_bForceConditionsGather = true; }
	// When the NPC last attacked and was last damaged; they keep its efficiency up.
	void SetLastAttackTime(float time) { m_flLastAttackTime = time; }
	void SetLastDamageTime(float time) { m_flLastDamageTime = time; }
	// What the navigator, the local navigator and the motor ask while they
	// move the NPC (ai_basenpcnavhooks.cpp).
	// While SCHED_SCRIPTED_WALK, _RUN, _CUSTOM_MOVE or SCHED_SCENE_GENERIC runs.
	bool IsRunningScriptedMove();
	// The NPC waits (m_flMoveWaitFinished is later than now): the navigator holds it still.
	bool IsMoveWaitPending() const;
	// What the move probe multiplies the step height by for its downward
	// ground checks: 1 with no entity to step onto, 10 onto a player, else 2.6.
	float StepDownFactor();
	Vector GetSmoothedVelocity() override;
	bool CanStandOnEntity(CBaseEntity *pSurface) override;
	// Whether the NPC runs one of the scripted-movement schedules (the same
	// four as IsRunningScriptedMove).
	bool IsInScriptedMoveSchedule() { return IsRunningScriptedMove(); }
	// The enemy for an enemy goal, the target for a target goal, else null.
	virtual CBaseEntity *GetNavTargetEntity();
	// Where the NPC last knew its enemy to be; the enemy's origin when it
	// has no memory of it, its own origin without an enemy.
	Vector GetEnemyLKP() const;
	// The navigator reached a door waypoint: a prop door opens for the NPC
	// (OpenPropDoorNow), any other door is used by it.
	void OpenDoor(CBaseEntity *pDoor);
	// The route's end was reached: the task's status moves on, the NPC takes
	// its arrival activity, and the navigator's goal is cleared.
	void HandleMovementComplete();
	// The door opens for the NPC, which waits while it swings.
	virtual void OpenPropDoorNow(CBaseEntity *pDoor);
	// A prop door the NPC opened is fully open.
	virtual void OnDoorFullyOpen(CBaseEntity *pDoor);
	// The chase route refresh of enemy-condition gathering: a route to the
	// enemy or the target follows it, rebuilt at most once per 0.1 s in the
	// whole level for enemies.
	void UpdateChaseRoute();
	// The shared time before which no NPC rebuilds its enemy chase route;
	// -1 starts the level.
	static float GetNextChaseRouteTime();
	static void SetNextChaseRouteTime(float time);
	// The route and movement tasks (ai_basenpcroutetasks.cpp): false for a
	// task that is none of them.
	bool StartRouteTask(const Task_t *pTask);
	bool RunRouteTask(const Task_t *pTask);
	// Sets the goal for the running route task: accepted completes the task,
	// refused fails it with the code.
	bool SetRouteTaskGoal(const AI_NavGoal &goal, int failCode = FAIL_NO_ROUTE);
	// The active weapon's longest and shortest reach (2000 and 0 without one),
	// the longest at most m_flDistTooFar.
	float GetWeaponMaxRange();
	float GetWeaponMinRange();
	// Remembers for 3 s that the entity cannot be reached from here.
	void MarkUnreachable(CBaseEntity *pEntity);
	// A route to cover from the enemy (from the NPC itself without one),
	// searched over nodes only or also sideways.
	bool RouteToCoverFromEnemy(bool bNodesOnly, float minDistance, float maxDistance);
	// Probes (ai_basenpcprobes.cpp).
	// Keeps COND_FLOATING_OFF_GROUND and the ground entity up to date, every 0.5 s.
	void CheckOnGround();
	// Whether a body lying here lies flat: the drops below the four corners
	// of its box never grow in the tested order.
	bool IsBoxFlatOnGround();
	// Players pass through an NPC that is avoiding them.
	bool ShouldCollide(int collisionGroup, int contentsMask) const override;
	// The movement and animation steps (ai_basenpcmovement.cpp).
	// The navigator's walk for the time since the last one, on whole ticks.
	void PerformMovement();
	// The animation's advance and events, and a new idle sequence when one ends.
	void RunAnimationStep();
	// Moves the NPC by its sequence's own motion over the animation interval.
	bool AutoMovement(CBaseEntity *pTarget = nullptr);
	bool StepAnimationMovement(float interval, CBaseEntity *pTarget = nullptr);
	// The physics shadow of the collision box.
	void SetupPhysicsHull();
	bool CreatePhysics() override;
	void StartTouch(CBaseEntity *pOther) override;
	// Hands light physics objects pressed against the NPC's feet to a solver.
	void CheckPhysicsContacts();
	// The collision box of the hull type's normal or small size.
	void RestoreNormalHull(bool bForce = false);
	bool SetHullSizeSmall(bool bForce = false);
	// The normal hull back once it fits one unit above the origin.
	void TryRestoreNormalHull();
	bool IsUsingSmallHull() const { return m_fIsUsingSmallHull; }
	bool Event_Gibbed(const CTakeDamageInfo &info) override;
	float GetTimeLastMovement() const { return m_flTimeLastMovement; }
	bool IsCheckingContacts() const { return m_bCheckContacts; }
	// Heavier physics objects are left to push against the NPC.
	static constexpr float AI_CONTACT_MAX_MASS = 500.0f;
	bool ShouldSelectIdealState();
	void ClearTransientConditions();
	void SetIgnoreConditions(const int *pConditions, int count);
	void ClearIgnoreConditions(const int *pConditions, int count);
	bool HasInterruptCondition(int condition);
	bool ConditionInterruptsCurSchedule(int condition);
	bool ConditionInterruptsSchedule(int schedule, int condition);
	bool IsCustomInterruptConditionSet(int condition);
	void SetCustomInterruptCondition(int condition);
	void ClearCustomInterruptCondition(int condition);
	// The bit of the condition in the condition sets, or -1 when the class's
	// condition space does not know it.
	int ConditionBit(int condition);
	const CAI_ConditionSet &GetConditions() const { return m_Conditions; }
	int GetMemory() const { return m_afMemory; }
	void Remember(int memory) { m_afMemory |= memory; }
	void Forget(int memory) { m_afMemory &= ~memory; }
	bool HasMemory(int memory) const { return (m_afMemory & memory) != 0; }
	// Schedule execution: at most AI_MAX_TASK_PASSES passes a step, a task
	// asking TaskInterrupt run again at once up to AI_MAX_TASK_RERUNS times,
	// and a step ends early once its time budget is spent.
	static constexpr int AI_MAX_TASK_PASSES = 10;
	static constexpr int AI_MAX_TASK_RERUNS = 8;
	static constexpr double AI_SCHEDULE_BUDGET_SECONDS = 0.008;
	// The clock (seconds) the schedule step's budget is measured with; tests
	// drive their own. Returns the clock it replaces.
	using ScheduleClock_t = double (*)();
	static ScheduleClock_t SetScheduleClock(ScheduleClock_t pfnClock);
	void MaintainSchedule();
	bool IsScheduleValid();
	void SetSchedule(const CAI_Schedule *pNewSchedule);
	void ResetScheduleState();
	// The task of the running schedule the schedule step starts and runs.
	const Task_t *GetScheduleTask() const;
	const AIScheduleState_t &GetScheduleState() const { return m_ScheduleState; }
	bool TaskIsRunning() const;
	bool ShouldStopProcessingTasks(double startTime, double budget);
	// The text of the current failure: the code's, or the custom one.
	const char *GetTaskFailureText() const { return TaskFailureText(m_ScheduleState.taskFailureCode, m_pszCustomFailText); }
	// The running task is run again at once in the same pass.
	void TaskInterrupt() { ++m_ScheduleState.iTaskInterrupt; }
	// Debug texts of the last failure and interrupt (with "developer" on).
	const char *GetFailText() const { return m_pszFailText; }
	const char *GetInterruptText() const { return m_pszInterruptText; }
	int GetIdealSchedule() const { return m_IdealSchedule; }
	int GetFailScheduleType() const { return m_failSchedule; }
	int SelectIdleSchedule();
	int SelectAlertSchedule();
	int SelectCombatSchedule();
	int SelectScriptSchedule();
	// SCHED_BIG_FLINCH, or SCHED_NONE to go on selecting.
	int SelectFlinchSchedule();
	// Waits min seconds (rounded up to a tenth), or a random number of tenths
	// from min to max when max is given.
	void SetWait(float minWait, float maxWait = 0.0f);
	bool IsWaitFinished() const;
	float GetWaitFinished() const { return m_flWaitFinished; }
	// The motor's yaw is within a hair of its ideal yaw.
	bool FacingIdeal();
	void SetLastPosition(const Vector &position) { m_vecLastPosition = position; }
	void SetSavePosition(const Vector &position) { m_vSavePosition = position; }
	// The text of a failure given as text; not saved (a restored custom
	// failure reads as FAIL_NO_TARGET).
	const char *m_pszCustomFailText = nullptr;
	// The same, restarting the activity even when it is the current one.
	void ResetIdealActivity(Activity activity);
	// One step toward the ideal activity (the schedule step's last work).
	void MaintainActivity();
	// The activity to play for the one asked for, after the NPC's own and
	// the weapon's translations; the weapon's first answer in the out argument.
	Activity ResolveTranslatedActivity(Activity activity, Activity *pWeaponActivity = nullptr);
	// The sequence, translated activity and weapon activity for the activity;
	// never a sequence below 0.
	void ChooseIdealSequence(Activity activity, int *pSequence, Activity *pTranslated, Activity *pWeaponActivity);
	void SetActivityAndSequence(Activity activity, int sequence, Activity translated, Activity weaponActivity);
	// Applies the ideal activity, or the next transition sequence toward it.
	void StepToIdealActivity();
	// Plays a sequence without changing the activity; a bad one plays sequence 0.
	void PlaySequenceNumber(int sequence);
	void PlaySequenceNamed(const char *pszLabel);
	// The sequence of ACT_SCRIPT_CUSTOM_MOVE: the scene's custom move, else the walk.
	int FindScriptMoveSequence();
	// Each animation event of the NPC's sequences; the combat character's
	// handler takes those the NPC does not.
	virtual void HandleAnimEvent(AnimationEventRecord *pEvent);
	void OnAnimationEvent(AnimationEventRecord *pEvent) override;
	static CAI_ConditionSet AllConditions();
	// The task the schedule step starts or runs, and the run loop of one pass.
	void StartCurTask(const Task_t *pTask);
	bool RunCurTask(const Task_t *pTask, double startTime, double budget);
	float m_flDistLook = 2048.0f;
	// Fields, in the order of the data description.
	AIScheduleState_t m_ScheduleState;
	int m_IdealSchedule = SCHED_NONE;
	int m_failSchedule = SCHED_NONE;
	bool m_bUsingStandardThinkTime = false;
	float m_flLastRealThinkTime = 0.0f;
	bool m_bForceConditionsGather = false;
	bool m_bConditionsGathered = false;
	bool m_bSkippedChooseEnemy = false;
	NPC_STATE m_NPCState = NPC_STATE_NONE;
	NPC_STATE m_IdealNPCState = NPC_STATE_NONE;
	float m_flLastStateChangeTime = 0.0f;
	AI_Efficiency_t m_Efficiency = AIE_NORMAL;
	AI_MoveEfficiency_t m_MoveEfficiency = AIME_NORMAL;
	float m_flNextDecisionTime = 0.0f;
	AI_SleepState_t m_SleepState = SLEEP_AWAKE;
	float m_flWakeRadius = 0.0f;
	bool m_bWakeSquad = false;
	Activity m_Activity = ACT_IDLE;
	Activity m_translatedActivity = ACT_IDLE;
	Activity m_IdealActivity = ACT_IDLE;
	Activity m_IdealTranslatedActivity = ACT_IDLE;
	Activity m_IdealWeaponActivity = ACT_IDLE;
	int m_nIdealSequence = -1;
	std::unique_ptr<CAI_Senses> m_pSenses;
	std::unique_ptr<CSound> m_pLockedBestSound;
	EHANDLE m_hEnemy;
	float m_flTimeEnemyAcquired = 0.0f;
	EHANDLE m_hTargetEnt;
	CRandSimTimer m_GiveUpOnDeadEnemyTimer;
	CSimpleSimTimer m_FailChooseEnemyTimer;
	int m_EnemiesSerialNumber = -1;
	float m_flAcceptableTimeSeenEnemy = 0.0f;
	CSimpleSimTimer m_UpdateEnemyPosTimer;
	Vector m_vecCommandGoal{0.0f, 0.0f, 0.0f};
	CAI_MoveMonitor m_CommandMoveMonitor;
	float m_flSoundWaitTime = 0.0f;
	int m_nSoundPriority = 0;
	float m_flIgnoreDangerSoundsUntil = 0.0f;
	int m_afCapability = 0;
	float m_flMoveWaitFinished = 0.0f;
	EHANDLE m_hOpeningDoor;
	std::unique_ptr<CAI_Navigator> m_pNavigator;
	std::unique_ptr<CAI_LocalNavigator> m_pLocalNavigator;
	std::unique_ptr<CAI_Pathfinder> m_pPathfinder;
	std::unique_ptr<CAI_MoveProbe> m_pMoveProbe;
	std::unique_ptr<CAI_Motor> m_pMotor;
	std::vector<UnreachableEnt_t> m_UnreachableEnts;
	CSimpleSimTimer m_CheckOnGroundTimer;
	Vector m_vDefaultEyeOffset{0.0f, 0.0f, 0.0f};
	float m_flNextEyeLookTime = 0.0f;
	float m_flEyeIntegRate = 0.95f;
	Vector m_vEyeLookTarget{0.0f, 0.0f, 0.0f};
	Vector m_vCurEyeTarget{0.0f, 0.0f, 0.0f};
	EHANDLE m_hEyeLookTarget;
	float m_flHeadYaw = 0.0f;
	float m_flHeadPitch = 0.0f;
	float m_flOriginalYaw = 0.0f;
	bool m_bInAScript = false;
	int m_scriptState = 0;
	EHANDLE m_hCine;
	Activity m_ScriptArrivalActivity = ACT_INVALID;
	string_t m_strScriptArrivalSequence = STRING_NONE;
	float m_flSceneTime = 0.0f;
	string_t m_iszSceneCustomMoveSeq = STRING_NONE;
	int m_afMemory = 0;
	EHANDLE m_hEnemyOccluder;
	float m_flSumDamage = 0.0f;
	float m_flLastDamageTime = 0.0f;
	float m_flLastPlayerDamageTime = 0.0f;
	float m_flLastAttackTime = 0.0f;
	float m_flLastEnemyTime = 0.0f;
	float m_flNextWeaponSearchTime = 0.0f;
	CAI_ShotRegulator m_ShotRegulator;
	// The squad the NPC joins and the equipment it is given, as its maker hands them over.
	string_t m_SquadName = STRING_NONE;
	int m_iMySquadSlot = -1;
	string_t m_strHintGroup = STRING_NONE;
	bool m_bHintGroupNavLimiting = false;
	std::unique_ptr<CAI_TacticalServices> m_pTacticalServices;
	float m_flWaitFinished = 0.0f;
	float m_flNextFlinchTime = 0.0f;
	CAI_MoveAndShootOverlay m_MoveAndShootOverlay;
	Vector m_vecLastPosition{0.0f, 0.0f, 0.0f};
	Vector m_vSavePosition{0.0f, 0.0f, 0.0f};
	Vector m_vInterruptSavePosition{0.0f, 0.0f, 0.0f};
	EHANDLE m_pHintNode;
	int m_cAmmoLoaded = 0;
	float m_flDistTooFar = 1024.0f;
	// The entity the NPC is walking to, when it has one.
	EHANDLE m_hGoalEnt;
	float m_flTimeLastMovement = FLT_MAX;
	string_t m_spawnEquipment = STRING_NONE;
	bool m_fNoDamageDecal = false;
	EHANDLE m_hStoredPathTarget;
	Vector m_vecStoredPathGoal{0.0f, 0.0f, 0.0f};
	int m_nStoredPathType = 0;
	int m_fStoredPathFlags = 0;
	bool m_bDidDeathCleanup = false;
	bool m_bPerformAvoidance = false;
	bool m_bIsMoving = false;
	bool m_bFadeCorpse = false;
	int m_iDeathPose = -1;
	int m_iDeathFrame = 0;
	bool m_bCheckContacts = false;

	COutputNoValue m_OnDamaged;
	COutputNoValue m_OnDeath;
	COutputNoValue m_OnHalfHealth;
	COutputNoValue m_OnFoundEnemy;
	COutputNoValue m_OnLostEnemyLOS;
	COutputNoValue m_OnLostEnemy;
	COutputNoValue m_OnFoundPlayer;
	COutputNoValue m_OnLostPlayerLOS;
	COutputNoValue m_OnLostPlayer;
	COutputNoValue m_OnHearWorld;
	COutputNoValue m_OnHearPlayer;
	COutputNoValue m_OnHearCombat;
	COutputNoValue m_OnDamagedByPlayer;
	COutputNoValue m_OnDamagedByPlayerSquad;
	COutputNoValue m_OnDenyCommanderUse;
	COutputNoValue m_OnRappelTouchdown;
	COutputNoValue m_OnWake;

	// Not in the data description: the running schedule (restored by name
	// and checksum), the condition sets (saved in a block of their own), the
	// rest of the NPC's bookkeeping.
	const CAI_Schedule *m_pSchedule = nullptr;
	CAI_ConditionSet m_Conditions;
	CAI_ConditionSet m_CustomInterruptConditions;
	CAI_ConditionSet m_ConditionsPreIgnore;
	// All ones: nothing is ignored.
	CAI_ConditionSet m_InverseIgnoreConditions;
	bool m_bDoPostRestoreRefindPath = false;
	int m_iFrameBlocked = -1;
	CAI_Squad *m_pSquad = nullptr;
	std::unique_ptr<CAI_Enemies> m_pEnemies;
	bool m_fIsUsingSmallHull = true;
	const char *m_pszFailText = nullptr;
	const CAI_Schedule *m_pFailedSchedule = nullptr;
	const char *m_pszInterruptText = nullptr;
	const CAI_Schedule *m_pInterruptedSchedule = nullptr;
	int m_nDebugStepIndex = 0;
	int m_eHull = 0;

protected:
	// The save of the condition sets: each as the names of its set
	// conditions in id order, ended by an empty name.
	void SaveConditions(ISave &save, const CAI_ConditionSet &conditions);
	void RestoreConditions(IRestore &restore, CAI_ConditionSet &conditions);
	// Drops the schedule and what it was doing, as a restore does when the
	// saved schedule cannot go on.
	void DiscardScheduleState();
	// The route of a loaded NPC found again over the loaded level's graph, as
	// soon as that graph is ready; a route that cannot be found drops the schedule.
	void RefindPathAfterRestore();

public:
	// What the node graph and the routes ask of the NPC: the hint it holds
	// (null for none), unlocked for the delay when it locked it and let go.
	CAI_Hint *GetHintNode() const;
	void SetHintNode(CAI_Hint *pHint);
	void ClearHintNode(float flDelay = 0.0f);
	// Whether the NPC keeps off the node: its hint group limits its walks and
	// the node's hint is not of that group.
	virtual bool IsNavHintGroupLimited(int nodeID, CAI_Hint *pNodeHint);


private:
	// One schedule step: the task the scene schedule runs, its end; or the
	// schedule choice and the tasks of the other schedules.
	void RunSchedule();
	// The schedule ran out, failed or was interrupted.
	bool ScheduleNeedsChange() const;
	void ChooseNextSchedule();
	// The conditions of the enemy, each think before the schedule step.
	void GatherConditions();
	// Once-only death bookkeeping: the death pose, the dying state.
	void ChooseDeathPose(const CTakeDamageInfo &info);
	// The damage outputs of one hit, at most once a tick.
	void FireDamageOutputs(const CTakeDamageInfo &info);
	// Where an unseen attacker is remembered to be.
	void RememberUnseenAttacker(const CTakeDamageInfo &info);
	// Creates and equips the "additionalequipment" weapon.
	void EquipSpawnWeapon();

	EHANDLE m_hObstruction;
	bool m_bDebugOverlay = false;
};

// The NPC chosen for debugging (the player's debug impulse), or null once it is gone.
CAI_BaseNPC *GetDebuggedNPC();
void SetDebuggedNPC(CAI_BaseNPC *pNPC);

// The NPC an entity is, or null.
inline CAI_BaseNPC *ToAINPC(CBaseEntity *pEntity)
{
	return dynamic_cast<CAI_BaseNPC *>(pEntity);
}
