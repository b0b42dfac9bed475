// CAI_BaseNPC: the base of every non-player character. This first form holds
// what weapons ask of the NPC carrying them: its conditions, its enemy, the
// entity last found blocking its line of fire and its debug-overlay switch,
// what the player's debug impulses ask: its state report, and what doors ask:
// its state, its capabilities and the door it is opening.
#pragma once

#include "dlls/ai/ai_condition.h"
#include "dlls/ai/ai_efficiency.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/ai/ai_schedulestate.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"

#include <memory>
#include <vector>

class CAI_Expresser;
class CAI_ClassIdSpaces;
class CAI_Schedule;
class CAI_Motor;
class CAI_MoveProbe;
class CAI_Navigator;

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
// Made by a maker (which sets it), so not dropped to the floor at spawn.
constexpr int kNpcFlagPlacedByMaker = 0x4;
// Drops an "item_healthvial" where it dies.
constexpr int kNpcFlagDropHealthKit = 0x8;
// Long ranges: the weapon it equips reaches as far as any weapon can, and it sees further.
constexpr int kNpcFlagLongRange = 0x100;
// Its corpse fades after death; makers set it when asked to.
constexpr int kNpcFlagFadeCorpse = 0x200;
// Kept as text for makers to copy instead of spawning in the level.
constexpr int kNpcFlagTemplate = 0x800;
// A weapon it drops is removed at once.
constexpr int kNpcFlagNoWeaponDrop = 0x2000;
// Senses nothing and takes no enemy.
constexpr int kNpcFlagNoSenses = 0x10;
// Gathers its sense conditions even outside the players' view.
constexpr int kNpcFlagAlwaysGatherConditions = 0x400;

class CAI_BaseNPC : public CBaseCombatCharacter
{
public:
	CLASS_ALIASES(CAI_BaseNPC, CBaseCombatCharacter);

	DATADESC_DECLARE();

	CAI_BaseNPC();
	~CAI_BaseNPC() override;

	void OnRestore() override;
	bool IsNPC() const override { return true; }
	bool IsTemplate() const override { return HasSpawnFlags(kNpcFlagTemplate); }
	// Whether game code may set the NPC on fire; the level designer's "Ignite"
	// input does not ask. No NPC of this game accepts.
	virtual bool AcceptsIgnition() const { return false; }

	CBaseEntity *GetEnemy() const { return m_hEnemy.Get(); }
	void SetEnemy(CBaseEntity *pEnemy) { m_hEnemy = pEnemy; }
	// Keeps the entity that blocked the NPC's line of fire.
	void RememberObstruction(CBaseEntity *pBlocker) { m_hObstruction = pBlocker; }
	CBaseEntity *GetObstruction() const { return m_hObstruction.Get(); }
	// Whether the NPC's debugging overlay (its lines of fire) is drawn.
	bool IsDebugOverlayOn() const { return m_bDebugOverlay; }
	void SetDebugOverlay(bool on) { m_bDebugOverlay = on; }
	// Prints what the NPC knows of its state as developer messages: its class,
	// schedule, enemy, health and ground. This first form has no NPC state,
	// activities, schedules or motor yet, so it reports no schedule and no
	// movement, and a yaw speed of 0.
	virtual void ReportAIState();

	NPC_STATE GetState() const { return m_NPCState; }

	// Capability bits: what the NPC can do (open doors, use weapons, ...).
	int CapabilitiesGet() const { return m_afCapability; }
	void AddCapabilities(int capabilities) { m_afCapability |= capabilities; }
	void RemoveCapabilities(int capabilities) { m_afCapability &= ~capabilities; }
	void ClearCapabilities() { m_afCapability = 0; }

	// The door the NPC has asked to open, kept until that door is fully open.
	void SetOpeningDoor(CBaseEntity *pDoor) { m_hOpeningDoor = pDoor; }
	CBaseEntity *GetOpeningDoor() const { return m_hOpeningDoor.Get(); }
	void ForgetOpeningDoor() { m_hOpeningDoor = nullptr; }

	// Scenes, schedules, movement and turning (ai_basenpcscene.cpp,
	// ai_basenpcthink.cpp): the first form the scene code drives.
	// Starts thinking: the idle schedule, a think every 0.1 s.
	void InitNPC();
	// What the NPC does between the AI step and the animation step.
	virtual void RunSceneThink() {}
	// Degrees per second the NPC turns.
	virtual float MaxYawSpeed() { return 45.0f; }
	CAI_Navigator *GetNavigator() { return m_pNavigator.get(); }
	CAI_Motor *GetMotor() { return m_pMotor.get(); }
	CAI_MoveProbe *GetMoveProbe() { return m_pMoveProbe.get(); }
	virtual CAI_Expresser *GetExpresser() { return nullptr; }
	// Whether the navigator walks a route.
	bool IsMoving() override;
	// A hull outside the table (only a damaged save holds one) reads as the human hull.
	int GetHullType() const { return m_eHull >= 0 && m_eHull < NUM_HULLS ? m_eHull : HULL_HUMAN; }
	void SetHullType(int hull) { m_eHull = hull; }
	Activity GetActivity() const { return m_Activity; }
	float CalcIdealYaw(const Vector &target);
	void AddFacingTargetEntity(CBaseEntity *pTarget, float importance, float duration, float ramp = 0.0f);
	// Nothing here; actors look at the entity.
	virtual void AddLookTargetEntity(CBaseEntity *, float, float, float = 0.0f) {}
	// Lets go of the scripted sequence holding the NPC; false for a dying NPC.
	bool LeaveScript();
	// The global id of the running schedule; SCHED_NONE without one.
	int GetCurSchedule() const { return m_pSchedule ? m_pSchedule->GetId() : SCHED_NONE; }
	const CAI_InterruptSet *GetScheduleInterrupts() const;
	void ExtendSceneTime(float seconds);
	float GetSceneTime() const { return m_flSceneTime; }
	void SetTarget(CBaseEntity *pTarget) { m_hTargetEnt = pTarget; }
	CBaseEntity *GetTarget() const { return m_hTargetEnt.Get(); }
	// The time the route left takes at the NPC's ground speed.
	float GetPathTimeToGoal();
	// "!self", "!enemy", "!player", "!target1" (the NPC's target) or an entity's name.
	CBaseEntity *FindNamedEntity(const char *pszName);
	// Whether the NPC likes the player; none of this first form's NPCs do.
	virtual bool IsPlayerAlly(CBaseEntity * = nullptr) { return false; }
	// Plays a scene file as an instanced scene of this NPC; the scene's length.
	float PlayScene(const char *pszScene, float delay = 0.0f);
	// Plays one sound line as a generated scene; the line's length.
	float PlayAutoGeneratedSoundScene(const char *pszSound);
	// A dying NPC stops every scene it plays in.
	void CleanupOnDeath();
	void Event_Killed(const CTakeDamageInfo &info) override;

	float m_flSceneTime = 0.0f;
	string_t m_iszSceneCustomMoveSeq = STRING_NONE;
	EHANDLE m_hCine;
	int m_eHull = 0;
	// The hint group the NPC keeps to, and whether it also limits where it walks.
	string_t GetHintGroup() const { return m_strHintGroup; }
	bool IsHintGroupNavLimiting() const { return m_bHintGroupNavLimiting; }
	void SetHintGroup(string_t hintGroup, bool bNavLimiting)
	{
		m_strHintGroup = hintGroup;
		m_bHintGroupNavLimiting = bNavLimiting;
	}

	// The squad the NPC joins and the equipment it is given, as its maker hands them over.
	string_t m_SquadName = STRING_NONE;
	string_t m_spawnEquipment = STRING_NONE;

	// The entity the NPC is walking to, when it has one.
	EHANDLE m_hGoalEnt;
	CBaseEntity *GetGoalEnt() const { return m_hGoalEnt.Get(); }
	void SetGoalEnt(CBaseEntity *pGoal) { m_hGoalEnt = pGoal; }

	// Sets the conditions of seeing the enemy and of the innate range attacks.
	virtual void CollectEnemyConditions(CBaseEntity *pEnemy);
	// The condition a range attack at the enemy meets (dot: the facing's
	// cosine toward the enemy, distance in units); none without the attack.
	virtual int RangeAttack1Conditions(float, float) { return COND_NONE; }
	virtual int RangeAttack2Conditions(float, float) { return COND_NONE; }
	// Moves the NPC in the class's own way instead of the navigator's walk;
	// true when it did.
	virtual bool OverrideMove(float) { return false; }
	// How close a navigation goal of the class counts as reached; negative for
	// the navigator's default.
	virtual float GetDefaultNavGoalTolerance() { return -1.0f; }
	// While the navigator's goal is active the NPC keeps its movement activity.
	void CheckEnemyReachable();
	Activity GetStoppedActivity() const { return ACT_IDLE; }
	// How far the NPC sees, and how far its range attacks reach.
	void SetDistLook(float distance) { m_flDistLook = distance; }
	float GetDistLook() const { return m_flDistLook; }
	void SetDistTooFar(float distance) { m_flDistTooFar = distance; }
	float GetDistTooFar() const { return m_flDistTooFar; }

	// Capability bits the schedules read.
	static constexpr int AI_CAP_MOVE_GROUND = 0x1;
	static constexpr int AI_CAP_TURN_HEAD = 0x40;
	static constexpr int AI_CAP_INNATE_RANGE_ATTACK1 = 0x20000;
	static constexpr int AI_CAP_INNATE_RANGE_ATTACK2 = 0x40000;
	// Does no damage to those it does not hate.
	static constexpr int AI_CAP_FRIENDLY_DMG_IMMUNE = 0x10000000;

	// Vocabulary: the activity names, the id spaces, the schedule library's
	// schedules and the base NPC's built-in ones (ai_basenpcvocabulary.cpp).
	// The NPC activity id space: ACT_INVALID and the shared activities 0 to
	// 400, then what classes add for their private activities.
	static void InitDefaultActivityNames();
	static void AddActivityName(const char *pszName, int activityId);
	// -1 for an unknown name or outside a level.
	static int GetActivityID(const char *pszName);
	// Null for an id without a name; "!!INVALID!!" outside a level.
	static const char *GetActivityName(int activityId);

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

	// The schedule of a local or global id; null when there is none.
	virtual const CAI_Schedule *GetSchedule(int scheduleId);
	// The schedule to run for a type (local or global), as TranslateSchedule
	// makes it; SCHED_IDLE_STAND's when there is none.
	const CAI_Schedule *GetScheduleOfType(int scheduleType);
	// Maps a schedule type before lookup; classes substitute their own.
	virtual int TranslateSchedule(int scheduleType);
	// Whether the current schedule (or, with bIdeal, the one chosen last) is
	// the schedule of the id, local or global.
	bool IsCurSchedule(int scheduleId, bool bIdeal = true);
	virtual int GetLocalScheduleId(int globalScheduleId);
	virtual int GetGlobalScheduleId(int localScheduleId);
	virtual int GetLocalTaskId(int globalTaskId);
	// Names of a local or global task or condition id; null when unnamed.
	virtual const char *TaskName(int taskId);
	virtual const char *ConditionName(int conditionId);
	virtual const char *GetSchedulingClassName() { return "CAI_BaseNPC"; }
	virtual CAI_ClassIdSpaces *GetClassIdSpaces();

	// Global id of the schedule chosen last (0 = none).
	int m_IdealSchedule = SCHED_NONE;

public:
	// Think and movement step
	// The think distribution and think body (ai_basenpcthink.cpp): every NPC
	// thinks through CallNPCThink, which spreads the NPCs' thinks over the
	// coming ticks, keeps a budget of think time per frame and then runs the
	// think body; the body runs the AI step when a decision is due, animates
	// and moves the NPC, updates its sleep state and efficiency and sets the
	// next think 0.1 s or 0.2 s ahead.
	void CallNPCThink();
	virtual void NPCThinkBody();
	// After the think: the think and movement efficiencies.
	virtual void PostRunAI(bool bInPVS);
	void UpdateSleepState(bool bInPVS);
	// Wakes a sleeping NPC (and, with "wakesquad", its squad); "OnWake" fires when asked.
	void Wake(bool bFireOutput = true);
	void InputWake(inputparams_t &params);
	// Whether other movers should steer around the NPC.
	void UpdatePerformAvoidance();
	// False while the AI is disabled or the node graph is being built.
	bool CanRunAIThisThink();
	// Whether the NPC is held by a script, a scene or its spawn flag.
	bool IsInScriptedActivity();
	// The activity to fall back on when a walk does not stop.
	virtual void OnFailedToStop();
	// Scales how far the NPC hears.
	virtual float HearingSensitivity() { return 1.0f; }

	AI_Efficiency_t GetEfficiency() const { return m_Efficiency; }
	void SetEfficiency(AI_Efficiency_t efficiency) { m_Efficiency = efficiency; }
	AI_MoveEfficiency_t GetMoveEfficiency() const { return m_MoveEfficiency; }
	void SetMoveEfficiency(AI_MoveEfficiency_t efficiency) { m_MoveEfficiency = efficiency; }
	AI_SleepState_t GetSleepState() const { return m_SleepState; }
	void SetSleepState(AI_SleepState_t state) { m_SleepState = state; }
	float GetWakeRadius() const { return m_flWakeRadius; }
	bool IsPerformingAvoidance() const { return m_bPerformAvoidance; }
	float GetNextDecisionTime() const { return m_flNextDecisionTime; }
	int GetFrameBlocked() const { return m_iFrameBlocked; }
	bool UsedStandardThinkTime() const { return m_bUsingStandardThinkTime; }
	void ForceGatherConditions() { m_bForceConditionsGather = true; }
	// When the NPC last attacked and was last damaged; they keep its efficiency up.
	void SetLastAttackTime(float time) { m_flLastAttackTime = time; }
	void SetLastDamageTime(float time) { m_flLastDamageTime = time; }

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
	// Spawn flags of the think: no sensing (out of view for the distribution)
	// and held in a scripted activity.
	static constexpr int SF_NPC_WAIT_TILL_SEEN_EFFICIENT = 0x10;
	static constexpr int SF_NPC_SCRIPTED_ACTIVITY = 0x1000;

protected:
	AI_Efficiency_t m_Efficiency = AIE_NORMAL;
	AI_MoveEfficiency_t m_MoveEfficiency = AIME_NORMAL;
	AI_SleepState_t m_SleepState = SLEEP_AWAKE;
	float m_flWakeRadius = 0.0f;
	bool m_bWakeSquad = false;
	COutputNoValue m_OnWake;
	bool m_bUsingStandardThinkTime = false;
	float m_flLastRealThinkTime = 0.0f;
	// The frame in which the frame budget postponed this NPC; -1 none.
	int m_iFrameBlocked = -1;
	float m_flNextDecisionTime = 0.0f;
	bool m_bPerformAvoidance = false;
	bool m_bIsMoving = false;
	float m_flLastDamageTime = 0.0f;
	// FLT_MAX until the NPC has moved once.
	float m_flTimeLastMovement = 3.4028235e38f;
	bool m_bCheckContacts = false;
	bool m_fIsUsingSmallHull = true;

public:
	// Conditions, state, schedules and tasks
	// (ai_basenpcrunai.cpp, ai_basenpcconditions.cpp, ai_basenpcschedule.cpp,
	// ai_basenpcselect.cpp, ai_basenpctasks.cpp). One AI step gathers the
	// conditions, picks the ideal NPC state, keeps the schedule running (a new
	// one when it is interrupted, fails or is done) and clears the conditions
	// that last one step.
	virtual void RunAI();
	virtual void CollectConditions();
	virtual void PrescheduleThink() {}
	virtual void PostscheduleThink() {}
	virtual void PostConditionsHook() {}
	// Keeps the gathered conditions and drops the ignored ones.
	virtual void RememberConditions();
	virtual NPC_STATE SelectIdealState();
	virtual bool ShouldGoToIdleState() { return false; }
	virtual void OnStateChange(NPC_STATE, NPC_STATE) {}
	virtual bool GatherConditionsOutsidePVS() { return HasSpawnFlags(kNpcFlagAlwaysGatherConditions); }
	void SetNPCState(NPC_STATE state);
	NPC_STATE GetIdealState() const { return m_IdealNPCState; }
	void SetIdealState(NPC_STATE state) { m_IdealNPCState = state; }
	bool ShouldSelectIdealState();
	void ClearTransientConditions();
	// Sight and hearing conditions, cleared when the senses do not run.
	virtual void ClearSenseConditions();

	// Conditions by local or global id; an id the class's condition space
	// does not know is ignored (set and clear do nothing, tests answer false).
	void SetCondition(int condition);
	// With bUseIgnore false, whether the condition was gathered before the
	// ignore mask dropped it.
	bool HasCondition(int condition, bool bUseIgnore = true);
	void ClearCondition(int condition);
	void ClearConditions(const int *pConditions, int count);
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
	virtual void BuildScheduleInterrupts() {}
	void SetSchedule(const CAI_Schedule *pNewSchedule);
	bool SetScheduleType(int scheduleType);
	void ResetScheduleState();
	const CAI_Schedule *GetCurScheduleRecord() const { return m_pSchedule; }
	// The current task; a scene's walk shows as TASK_WAIT_FOR_MOVEMENT.
	const Task_t *GetCurTask() const;
	// The task of the running schedule the schedule step starts and runs.
	const Task_t *GetScheduleTask() const;
	const AIScheduleState_t &GetScheduleState() const { return m_ScheduleState; }
	bool TaskIsRunning() const;
	bool ShouldStopProcessingTasks(double startTime, double budget);
	// Completes the current task; after a failure only with bIgnoreFailure.
	void CompleteTask(bool bIgnoreFailure = false);
	virtual void TaskFail(int failCode);
	// Fails with a text of the caller's own (code FAIL_CUSTOM_TEXT); the text
	// must outlive the failure (a literal).
	void TaskFail(const char *pszFailureText);
	bool TaskIsComplete() const { return m_ScheduleState.fTaskStatus == TASKSTATUS_COMPLETE; }
	int GetTaskFailCode() const { return m_ScheduleState.taskFailureCode; }
	// The text of the current failure: the code's, or the custom one.
	const char *GetTaskFailureText() const { return TaskFailureText(m_ScheduleState.taskFailureCode, m_pszCustomFailText); }
	// The running task is run again at once in the same pass.
	void TaskInterrupt() { ++m_ScheduleState.iTaskInterrupt; }
	virtual void OnScheduleChange();
	virtual void OnStartSchedule(int) {}
	virtual bool IsCurTaskContinuousMove();
	// Debug texts of the last failure and interrupt (with "developer" on).
	const char *GetFailText() const { return m_pszFailText; }
	const char *GetInterruptText() const { return m_pszInterruptText; }
	int GetIdealSchedule() const { return m_IdealSchedule; }
	int GetFailScheduleType() const { return m_failSchedule; }

	// Schedule selection by NPC state and after failures.
	virtual const CAI_Schedule *GetNewSchedule();
	virtual const CAI_Schedule *GetFailSchedule();
	virtual int SelectSchedule();
	virtual int SelectFailSchedule(int failedSchedule, int failedTask, int taskFailCode);
	virtual int SelectDeadSchedule();
	virtual void StartTargetPath(CBaseEntity *pPathStart);
	virtual void PlayFlinchGesture();
	virtual bool CanThinkWhileScripted();
	int SelectIdleSchedule();
	int SelectAlertSchedule();
	int SelectCombatSchedule();
	int SelectScriptSchedule();
	// SCHED_BIG_FLINCH, or SCHED_NONE to go on selecting.
	int SelectFlinchSchedule();

	// The standard tasks (waiting, facing, acting, control) and the route
	// tasks the navigator walks.
	virtual void StartTask(const Task_t *pTask);
	virtual void RunTask(const Task_t *pTask);
	// Waits min seconds (rounded up to a tenth), or a random number of tenths
	// from min to max when max is given.
	void SetWait(float minWait, float maxWait = 0.0f);
	bool IsWaitFinished() const;
	float GetWaitFinished() const { return m_flWaitFinished; }
	// The motor's yaw is within a hair of its ideal yaw.
	bool FacingIdeal();
	void SetLastPosition(const Vector &position) { m_vecLastPosition = position; }
	void SetSavePosition(const Vector &position) { m_vSavePosition = position; }

	// What this area calls of the vocabulary, activities, damage response and
	// sound hooks of the base NPC.
	virtual Activity GetFlinchActivity(bool bHeavy, bool bGesture);
	float CalcReasonableFacing(bool bIgnoreOriginalFacing = false);
	virtual bool UsesSquadAttackSlots() { return false; }
	virtual void DeathSound(const CTakeDamageInfo &) {}
	virtual void AlertSound() {}
	virtual void IdleSound() {}
	virtual void PainSound() {}
	virtual void FearSound() {}
	virtual void SpeakSentence(int) {}

protected:
	AIScheduleState_t m_ScheduleState;
	int m_failSchedule = SCHED_NONE;
	bool m_bConditionsGathered = false;
	bool m_bSkippedChooseEnemy = false;
	bool m_bForceConditionsGather = false;
	NPC_STATE m_IdealNPCState = NPC_STATE_NONE;
	float m_flLastStateChangeTime = 0.0f;
	int m_afMemory = 0;
	CAI_ConditionSet m_CustomInterruptConditions;
	CAI_ConditionSet m_ConditionsPreIgnore;
	CAI_ConditionSet m_InverseIgnoreConditions = AllConditions();
	const char *m_pszFailText = nullptr;
	// The text of a failure given as text; not saved (a restored custom
	// failure reads as FAIL_NO_TARGET).
	const char *m_pszCustomFailText = nullptr;
	const CAI_Schedule *m_pFailedSchedule = nullptr;
	const char *m_pszInterruptText = nullptr;
	const CAI_Schedule *m_pInterruptedSchedule = nullptr;
	float m_flNextFlinchTime = 0.0f;
	float m_flLastAttackTime = 0.0f;
	float m_flLastEnemyTime = 0.0f;
	Vector m_vecLastPosition{0.0f, 0.0f, 0.0f};
	Vector m_vSavePosition{0.0f, 0.0f, 0.0f};
public:
	// Activities and sequences
	// (ai_basenpcactivity.cpp). Tasks ask for an ideal activity; each think
	// MaintainActivity brings the current one in line, through the transition
	// sequences the model's graph requires. The activity asked for passes
	// through the NPC's own and its weapon's translations before it is
	// resolved to a sequence of the model, with fall-backs when the model
	// lacks one.
	virtual void SetActivity(Activity activity);
	// Records the ideal activity and resolves its sequence; ACT_TRANSITION is
	// ignored and ACT_RESET resets the current activity at once.
	void SetIdealActivity(Activity activity);
	// The same, restarting the activity even when it is the current one.
	void ResetIdealActivity(Activity activity);
	Activity GetIdealActivity() const { return m_IdealActivity; }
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
	// The ideal activity for the turn left to the ideal yaw: a quarter or half
	// turn, a plain turn or standing.
	virtual void SetTurnActivity();
	// Walking and running activities (ACT_WALK to ACT_RUN_PROTECTED).
	virtual bool IsMovementActivity(Activity activity) const;
	virtual void OnChangeActivity(Activity) {}
	// The sequence of the movement activity plays at its ground speed; one
	// without motion of its own walks at 75 units a second, runs at 150.
	void StartMovementActivity(int activity);
	// The sequence's own ground speed; while walking a route on a sequence
	// without motion, the default speed of the movement activity (a sequence
	// reset on looping would otherwise stop the walk).
	float GetGroundSpeed() override;
	void StopMovementActivity();

	// What the activities, the generic NPC and the furniture use of the NPC
	// base's think body, senses, animation events and eyes.
	// The eye offset while the activity plays.
	virtual Vector EyeOffset(Activity activity);
	// Sound-type bits the NPC listens to.
	virtual int GetSoundInterests();
	// Each animation event of the NPC's sequences; the combat character's
	// handler takes those the NPC does not.
	virtual void HandleAnimEvent(AnimationEventRecord *pEvent);
	void OnAnimationEvent(AnimationEventRecord *pEvent) override;

	// Memory bit: a quarter or half turn activity was chosen.
	static constexpr int AI_MEMORY_TURNING = 0x2000;

	Activity m_Activity = ACT_RESET;
	Activity m_translatedActivity = ACT_RESET;
	Activity m_IdealActivity = ACT_RESET;
	Activity m_IdealTranslatedActivity = ACT_RESET;
	Activity m_IdealWeaponActivity = ACT_RESET;
	int m_nIdealSequence = -1;

public:

private:
	static CAI_ConditionSet AllConditions();
	// The task the schedule step starts or runs, and the run loop of one pass.
	void StartCurTask(const Task_t *pTask);
	bool RunCurTask(const Task_t *pTask, double startTime, double budget);

public:
private:
	const CAI_Schedule *m_pSchedule = nullptr;
	float m_flWaitFinished = 0.0f;
	float m_flDistLook = 2048.0f;
	float m_flDistTooFar = 1024.0f;
	EHANDLE m_hTargetEnt;
	std::unique_ptr<CAI_Navigator> m_pNavigator;
	std::unique_ptr<CAI_Motor> m_pMotor;
	std::unique_ptr<CAI_MoveProbe> m_pMoveProbe;
	CAI_ConditionSet m_Conditions;
	EHANDLE m_hEnemy;
	EHANDLE m_hObstruction;
	bool m_bDebugOverlay = false;
	NPC_STATE m_NPCState = NPC_STATE_NONE;
	int m_afCapability = 0;
	EHANDLE m_hOpeningDoor;
	string_t m_strHintGroup;
	bool m_bHintGroupNavLimiting = false;
};

// Every NPC, in construction order until the first removal.
extern std::vector<CAI_BaseNPC *> g_NpcList;

// The NPC chosen for debugging (the player's debug impulse), or null once it is gone.
CAI_BaseNPC *GetDebuggedNPC();
void SetDebuggedNPC(CAI_BaseNPC *pNPC);

// The NPC an entity is, or null.
inline CAI_BaseNPC *ToAINPC(CBaseEntity *pEntity)
{
	return dynamic_cast<CAI_BaseNPC *>(pEntity);
}
