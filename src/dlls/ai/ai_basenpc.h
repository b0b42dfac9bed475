// CAI_BaseNPC: the base of every non-player character. This first form holds
// what weapons ask of the NPC carrying them: its conditions, its enemy, the
// entity last found blocking its line of fire and its debug-overlay switch,
// what the player's debug impulses ask: its state report, and what doors ask:
// its state, its capabilities and the door it is opening.
#pragma once

#include "dlls/ai/ai_condition.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"

#include <memory>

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

	void SetCondition(int condition) { m_Conditions.Set(condition); }
	void ClearCondition(int condition) { m_Conditions.Clear(condition); }
	bool HasCondition(int condition) const { return m_Conditions.Has(condition); }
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
	void SetNPCState(NPC_STATE state) { m_NPCState = state; }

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
	void NPCThink();
	// What the NPC does between the schedule step and the frame advance.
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
	void SetActivity(Activity activity);
	// The sequence of the movement activity plays at its ground speed; one
	// without motion of its own walks at 75 units a second, runs at 150.
	void StartMovementActivity(int activity);
	// The sequence's own ground speed; while walking a route on a sequence
	// without motion, the default speed of the movement activity (a sequence
	// reset on looping would otherwise stop the walk).
	float GetGroundSpeed() override;
	void StopMovementActivity();
	float CalcIdealYaw(const Vector &target);
	void AddFacingTargetEntity(CBaseEntity *pTarget, float importance, float duration, float ramp = 0.0f);
	// Nothing here; actors look at the entity.
	virtual void AddLookTargetEntity(CBaseEntity *, float, float, float = 0.0f) {}
	bool CanThinkWhileScripted();
	// Lets go of the scripted sequence holding the NPC; false for a dying NPC.
	bool LeaveScript();
	bool SetScheduleType(int scheduleType);
	// The global id of the running schedule; SCHED_NONE without one.
	int GetCurSchedule() const { return m_pSchedule ? m_pSchedule->GetId() : SCHED_NONE; }
	const CAI_InterruptSet *GetScheduleInterrupts() const;
	const Task_t *GetCurTask() const;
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
	Activity m_Activity = ACT_IDLE;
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

	// Schedules and tasks (ai_basenpcschedule.cpp). Each think the NPC first
	// gathers its enemy conditions; a schedule that an interrupt condition
	// holds for, that has run all its tasks or whose task failed then gives way
	// to the one SelectSchedule picks (SCHED_FAIL after a failure), turned into
	// the class's own by TranslateSchedule. The current task is started once
	// and run each think until it completes or fails.
	virtual void PrescheduleThink() {}
	virtual int SelectSchedule();
	virtual void StartTask(const Task_t *pTask);
	virtual void RunTask(const Task_t *pTask);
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
	void CompleteTask();
	void TaskFail(int failCode);
	bool TaskIsComplete() const { return m_iTaskStatus == AI_TASK_COMPLETE; }
	int GetTaskFailCode() const { return m_iTaskFailCode; }
	// While the navigator's goal is active the NPC keeps its movement activity.
	void CheckEnemyReachable();
	void SetIdealActivity(Activity activity);
	Activity GetIdealActivity() const { return m_IdealActivity; }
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

private:
	enum AI_TaskStatus
	{
		AI_TASK_NEW,
		AI_TASK_RUNNING,
		AI_TASK_COMPLETE,
	};

	// One schedule step: the task the scene schedule runs, its end; or the
	// schedule choice and the tasks of the other schedules.
	void RunSchedule();
	// The schedule ran out, failed or was interrupted.
	bool ScheduleNeedsChange() const;
	void ChooseNextSchedule();
	// The conditions of the enemy, each think before the schedule step.
	void GatherConditions();

	const CAI_Schedule *m_pSchedule = nullptr;
	int m_iCurTask = 0;
	AI_TaskStatus m_iTaskStatus = AI_TASK_NEW;
	int m_iTaskFailCode = 0;
	float m_flWaitFinished = 0.0f;
	Activity m_IdealActivity = ACT_IDLE;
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

// The NPC chosen for debugging (the player's debug impulse), or null once it is gone.
CAI_BaseNPC *GetDebuggedNPC();
void SetDebuggedNPC(CAI_BaseNPC *pNPC);

// The NPC an entity is, or null.
inline CAI_BaseNPC *ToAINPC(CBaseEntity *pEntity)
{
	return dynamic_cast<CAI_BaseNPC *>(pEntity);
}
