// The vehicle driver's set-up, binding to its vehicle, inputs, schedules and tasks.
#include "dlls/physics/vehicles/npcvehicledriver.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/vehicles/fourwheelvehiclephysics.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "interfaces/iqphysicskeys.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

// Binds an invisible NPC to a vehicle found by name and decides through schedules when it follows
// a route, waits or fires. Activate resolves the name, gives the driver to the vehicle and derives
// its speed; the inputs then change speed, goal or weapon capabilities. SelectSchedule turns the
// goal entity, state and conditions into a schedule, whose path task hands the navigator a goal.
// PrescheduleThink keeps the driver at the vehicle's centre and passes control to DriveVehicle.
// The vehicle's server side is reached through VehicleInterface, which gives null once the entity
// handle is empty, so callers test it.
extern ConVar g_debug_vehicledriver;

namespace
{
constexpr const char *VEHICLEDRIVER_MODEL = "models/roller_vehicledriver.mdl";
constexpr int VEHICLEDRIVER_HULL = 7;
// Half the side of the debug box drawn round a goal, making it 100 units wide; the navigator's
// tolerance is a separate value.
constexpr float VEHICLEDRIVER_GOAL_BOX = 50.0f;
constexpr float VEHICLEDRIVER_GOAL_BOX_TIME = 5.0f;

// The names must match the symbols added in LoadClassSchedules. In the path schedule
// TASK_WALK_PATH completes as soon as it starts, so the driving takes place during
// TASK_WAIT_FOR_MOVEMENT. The range attack conditions don't interrupt that schedule because
// RunTask fires during the wait.
constexpr const char *VEHICLEDRIVER_SCHEDULE_TEXT = R"(
Schedule SCHED_VEHICLEDRIVER_INACTIVE
	Tasks
		TASK_WAIT_INDEFINITE 0
	Interrupts
		COND_PROVOKED

Schedule SCHED_VEHICLEDRIVER_COMBAT_WAIT
	Tasks
		TASK_WAIT 5
	Interrupts
		COND_NEW_ENEMY
		COND_LIGHT_DAMAGE
		COND_HEAVY_DAMAGE
		COND_PROVOKED
		COND_CAN_RANGE_ATTACK1
		COND_CAN_RANGE_ATTACK2

Schedule SCHED_VEHICLEDRIVER_DRIVE_PATH
	Tasks
		TASK_VEHICLEDRIVER_GET_PATH 0
		TASK_WALK_PATH 9999
		TASK_WAIT_FOR_MOVEMENT 0
		TASK_WAIT_PVS 0
	Interrupts
		COND_NEW_ENEMY
		COND_PROVOKED
)";

// The schedule library generation the class's schedules were loaded under;
// none yet.
int s_iVehicleDriverSchedulesGeneration = -1;
} // namespace

ENTITY_FACTORY(npc_vehicledriver, CNPC_VehicleDriver);

// The server interface pointer and the two spline waypoints are left out of the save. OnRestore
// takes the pointer again from the saved handle, and UpdateDesiredVelocity builds new waypoints
// when it finds none.
DATADESC_BEGIN(CNPC_VehicleDriver)
	DATADESC_KEY(m_iszVehicleName, FIELD_STRING, "vehicle"),
	DATADESC_MEMBER(m_hVehicleEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_vecDesiredVelocity, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecDesiredPosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecPrevPoint, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecPrevPrevPoint, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecPostPoint, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecPostPostPoint, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_flDistanceAlongSpline, FIELD_FLOAT),
	DATADESC_KEY(m_flDriversMaxSpeed, FIELD_FLOAT, "drivermaxspeed"),
	DATADESC_KEY(m_flDriversMinSpeed, FIELD_FLOAT, "driverminspeed"),
	DATADESC_MEMBER(m_flMaxSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_flGoalSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_flSteering, FIELD_FLOAT),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetDriversMaxSpeed", InputSetDriversMaxSpeed),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetDriversMinSpeed", InputSetDriversMinSpeed),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartForward", InputStartForward),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Stop", InputStop),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartFiring", InputStartFiring),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopFiring", InputStopFiring),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "GotoPathCorner", InputGotoPathCorner),
DATADESC_END(CNPC_VehicleDriver)

CAI_ClassIdSpaces &CNPC_VehicleDriver::ClassIdSpaces()
{
	// One set of id spaces is shared by all drivers and constructed at the first call, so it does
	// not depend on the order in which statics are initialised.
	static CAI_ClassIdSpaces spaces;
	return spaces;
}

// Registers the class's names and numbers and then loads the schedule text, once for each
// generation of the library. The constructor and both schedule getters call it, so the generation
// test keeps repeated calls cheap.
bool CNPC_VehicleDriver::LoadClassSchedules()
{
	CAI_ScheduleLibrary &library = AI_ScheduleLibrary();
	if (s_iVehicleDriverSchedulesGeneration == library.GetGeneration())
		return true;
	// The base NPC's ids come first: without them (no level yet) the class waits.
	if (library.NumSchedules() == 0)
		return false;
	s_iVehicleDriverSchedulesGeneration = library.GetGeneration();
	CAI_ClassIdSpaces &spaces = ClassIdSpaces();
	// Init has to come before the symbols are added and before the class name is read back; it
	// ties these spaces to the global tables and to the base NPC's spaces.
	spaces.Init("CNPC_VehicleDriver", &AI_ScheduleIdTable(), &AI_TaskIdTable(), &AI_ConditionIdTable(),
				&CAI_BaseNPC::BaseClassIdSpaces());
	const char *pszClass = spaces.GetClassName();
	spaces.m_ScheduleIds.AddSymbol("SCHED_VEHICLEDRIVER_INACTIVE", SCHED_VEHICLEDRIVER_INACTIVE, "schedule", pszClass);
	spaces.m_ScheduleIds.AddSymbol("SCHED_VEHICLEDRIVER_COMBAT_WAIT", SCHED_VEHICLEDRIVER_COMBAT_WAIT, "schedule",
								   pszClass);
	spaces.m_ScheduleIds.AddSymbol("SCHED_VEHICLEDRIVER_DRIVE_PATH", SCHED_VEHICLEDRIVER_DRIVE_PATH, "schedule",
								   pszClass);
	spaces.m_TaskIds.AddSymbol("TASK_VEHICLEDRIVER_GET_PATH", TASK_VEHICLEDRIVER_GET_PATH, "task", pszClass);
	// Loaded last, because the text refers to the schedule and task names registered just above.
	return library.LoadSchd(pszClass, VEHICLEDRIVER_SCHEDULE_TEXT, &spaces);
}

// The result is ignored: a driver made too early gets another try through GetClassIdSpaces or
// ClassSchedulesLoaded.
CNPC_VehicleDriver::CNPC_VehicleDriver()
{
	LoadClassSchedules();
}

CNPC_VehicleDriver::~CNPC_VehicleDriver()
{
	ClearWaypoints();
}

void CNPC_VehicleDriver::Precache()
{
	PrecacheModel(VEHICLEDRIVER_MODEL);
}

void CNPC_VehicleDriver::Spawn()
{
	Precache();
	ClearCapabilities();
	AddCapabilities(AI_CAP_MOVE_GROUND | AI_CAP_MOVE_SHOOT);
	SetModel(VEHICLEDRIVER_MODEL);
	SetHullType(VEHICLEDRIVER_HULL);
	SetCollisionBounds(AI_HullMins(VEHICLEDRIVER_HULL), AI_HullMaxs(VEHICLEDRIVER_HULL));
	SetHealth(1);
	m_iMaxHealth = 1;
	m_flFieldOfView = -1.0f;
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
	AddEffects(EF_HIDDEN);
	m_lifeState = LIFESTATE_LIVING;
	AddFlag(FL_CHARACTER_NPC);
	// Zero means stopped: OverrideMove and DriveVehicle both brake on it until RecalculateSpeed
	// supplies a real speed.
	m_flMaxSpeed = 0.0f;
	m_flGoalSpeed = 0.0f;
	m_vecDesiredVelocity = Vector(0.0f, 0.0f, 0.0f);
	m_vecDesiredPosition = Vector(0.0f, 0.0f, 0.0f);
	m_vecPrevPoint = m_vecPrevPrevPoint = m_vecPostPoint = m_vecPostPostPoint = Vector(0.0f, 0.0f, 0.0f);
	// A starting value that RecalculateSpeed replaces once the vehicle's parameters can be read.
	m_flSteering = 45.0f;
	m_flDistanceAlongSpline = 0.2f;
	ClearWaypoints();
	GetNavigator()->SetPathcornerPathfinding(false);
	InitNPC();
	// Set after InitNPC, so the driver ends up immune whatever the base set-up chose, although it
	// has only one point of health.
	SetTakeDamage(DAMAGEMODE_IMMUNE);
}

// Binds the driver to its vehicle once; a handle that is already valid is left alone. Without a
// name, an entity of that name, or a vehicle that NPCs can drive, the driver warns and removes
// itself.
void CNPC_VehicleDriver::Activate()
{
	BaseClass::Activate();
	if (GetVehicleEntity())
		return;
	if (m_iszVehicleName == STRING_NONE)
	{
		Warning("npc_vehicledriver %s has no vehicle to drive.\n", STRING(GetEntityName()));
		UTIL_Remove(this);
		return;
	}
	CBaseEntity *pVehicle = gEntList.FindEntityByName(nullptr, STRING(m_iszVehicleName));
	IServerVehicle *pServerVehicle = pVehicle ? pVehicle->GetServerVehicle() : nullptr;
	if (!pVehicle)
		Warning("npc_vehicledriver %s couldn't find his vehicle named %s.\n", STRING(GetEntityName()),
				STRING(m_iszVehicleName));
	else if (!pServerVehicle || !pServerVehicle->NPC_CanDrive())
		Warning("npc_vehicledriver %s doesn't know how to drive vehicle %s.\n", STRING(GetEntityName()),
				STRING(m_iszVehicleName));
	else
	{
		// The handle and the interface are stored together, because VehicleInterface trusts the
		// pointer only while the handle resolves. RecalculateSpeed must follow them, since it
		// reads the vehicle's parameters through both.
		m_hVehicleEntity = pVehicle;
		m_pVehicleInterface = pServerVehicle;
		SetAbsOrigin(pVehicle->WorldSpaceCenter());
		pServerVehicle->NPC_SetDriver(this);
		RecalculateSpeed();
		return;
	}
	UTIL_Remove(this);
}

// The raw interface pointer means nothing in a new session, so it is fetched again from the handle
// that the base class has just restored.
void CNPC_VehicleDriver::OnRestore()
{
	BaseClass::OnRestore();
	CBaseEntity *pVehicle = GetVehicleEntity();
	m_pVehicleInterface = pVehicle ? pVehicle->GetServerVehicle() : nullptr;
}

int CNPC_VehicleDriver::Classify()
{
	return CLASS_WARDEN;
}

// Releases the vehicle before the base clean-up, so that it does not go on holding a removed
// driver. If the vehicle went first, VehicleInterface is null and there is nothing to release.
void CNPC_VehicleDriver::UpdateOnRemove()
{
	if (IServerVehicle *pVehicle = VehicleInterface())
		pVehicle->NPC_SetDriver(nullptr);
	BaseClass::UpdateOnRemove();
}

// The player gets D_NU while the global is on; other targets, null included, take the base class's
// relation.
Disposition_t CNPC_VehicleDriver::IRelationType(CBaseEntity *pTarget)
{
	if (pTarget && pTarget->Classify() == CLASS_PLAYER &&
		GlobalEntity_GetState(GlobalEntity_GetIndex("torvin_precriminal")) == GLOBAL_ON)
		return D_NU;
	return BaseClass::IRelationType(pTarget);
}

// Turns the driver's fraction of the vehicle's top speed into a world speed. With a fraction of
// 0.5 and a top speed of 60 miles per hour, the driver aims at 30, or about 528 inches per second.
// Without parameters the old values stay. As it writes m_flMaxSpeed afresh, it also ends an
// earlier Stop.
void CNPC_VehicleDriver::RecalculateSpeed()
{
	IServerVehicle *pVehicle = VehicleInterface();
	const physvehicledesc_t *pParams = pVehicle ? pVehicle->GetVehicleParams() : nullptr;
	if (!pParams)
		return;
	// The record's top speed is in miles per hour; the driver works in world
	// speeds (inches per second).
	m_flMaxSpeed = m_flDriversMaxSpeed * pParams->engine.maxSpeed / VEHICLE_MPH_PER_INCH_PER_SECOND;
	// This angle scales the turn requests in VehicleDriverRequestControls.
	m_flSteering = pParams->steering.degreesSlow;
}

// The zero position serves as the mark for "no route", on which DriveVehicle brakes, and the
// missing previous waypoint makes UpdateDesiredVelocity build a new spline. The navigator's own
// route is not touched.
void CNPC_VehicleDriver::ClearWaypoints()
{
	m_vecDesiredPosition = Vector(0.0f, 0.0f, 0.0f);
	m_pPreviousWaypoint.reset();
	m_pNextWaypoint.reset();
}

const char *CNPC_VehicleDriver::GetSquadSlotName(int slot)
{
	return AI_SquadSlotIdTable().IdToName(slot);
}

// The value is a fraction of the vehicle's top speed and takes effect at once.
void CNPC_VehicleDriver::InputSetDriversMaxSpeed(inputparams_t &params)
{
	m_flDriversMaxSpeed = params.value.Float();
	RecalculateSpeed();
}

// The value is the floor of the cornering factor, which UpdateDesiredVelocity reads directly; the
// recalculation itself uses only the maximum.
void CNPC_VehicleDriver::InputSetDriversMinSpeed(inputparams_t &params)
{
	m_flDriversMinSpeed = params.value.Float();
	RecalculateSpeed();
}

// Clearing the flag stops SelectSchedule from choosing the inactive schedule again. The state has
// to leave idle because PrescheduleThink only brakes there.
void CNPC_VehicleDriver::StartDriving()
{
	RemoveSpawnFlags(SF_VEHICLEDRIVER_INACTIVE);
	// A driver told to drive before its first think has no state yet.
	if (GetState() == NPC_STATE_IDLE || GetState() == NPC_STATE_NONE)
		SetNPCState(NPC_STATE_ALERT);
	// Interrupts whichever of the class's own schedules is running, so that a new one is selected
	// with the current goal.
	SetCondition(COND_PROVOKED);
	RecalculateSpeed();
}

void CNPC_VehicleDriver::InputStartForward(inputparams_t &)
{
	StartDriving();
}

// Only the speed is dropped. The goal and the waypoints stay, so "StartForward" can carry on along
// the same route.
void CNPC_VehicleDriver::InputStop(inputparams_t &)
{
	m_flMaxSpeed = 0.0f;
}

// Wakes the driver and grants an attack capability for each weapon the vehicle has. It sets no
// goal, so a parked driver can fire without being sent off.
void CNPC_VehicleDriver::InputStartFiring(inputparams_t &)
{
	RemoveSpawnFlags(SF_VEHICLEDRIVER_INACTIVE);
	SetCondition(COND_PROVOKED);
	IServerVehicle *pVehicle = VehicleInterface();
	if (!pVehicle)
		return;
	// The member pointers let one loop treat both weapons alike, each with its own range query.
	const struct
	{
		bool bHasWeapon;
		int capability;
		void (IServerVehicle::*pfnRange)(float *, float *);
	} weapons[] = {
		{pVehicle->NPC_HasPrimaryWeapon(), AI_CAP_INNATE_RANGE_ATTACK1, &IServerVehicle::NPC_GetPrimaryWeaponRange},
		{pVehicle->NPC_HasSecondaryWeapon(), AI_CAP_INNATE_RANGE_ATTACK2,
		 &IServerVehicle::NPC_GetSecondaryWeaponRange},
	};
	for (const auto &weapon : weapons)
	{
		if (!weapon.bHasWeapon)
			continue;
		AddCapabilities(weapon.capability);
		float minRange = 0.0f;
		float maxRange = 0.0f;
		(pVehicle->*weapon.pfnRange)(&minRange, &maxRange);
		// A weapon that outranges either distance sets both to its range, so that the driver can
		// notice an enemy as far away as it can shoot.
		if (maxRange > GetDistTooFar() || maxRange > GetDistLook())
		{
			SetDistTooFar(maxRange);
			SetDistLook(maxRange);
		}
	}
}

// Only the attack capabilities go; the route and the driving carry on.
void CNPC_VehicleDriver::InputStopFiring(inputparams_t &)
{
	RemoveCapabilities(AI_CAP_INNATE_RANGE_ATTACK1 | AI_CAP_INNATE_RANGE_ATTACK2);
}

// The entity is looked up before anything is cleared, so an unknown name leaves the present route
// as it was. Dropping the old waypoints makes the new spline start from the driver's own position.
void CNPC_VehicleDriver::InputGotoPathCorner(inputparams_t &params)
{
	const char *pszName = params.value.String();
	CBaseEntity *pCorner = gEntList.FindEntityByName(nullptr, pszName);
	if (!pCorner)
	{
		Warning("npc_vehicledriver %s couldn't find entity named %s\n", STRING(GetEntityName()), pszName);
		return;
	}
	ClearWaypoints();
	SetGoalEnt(pCorner);
	StartDriving();
}

void CNPC_VehicleDriver::PrescheduleThink()
{
	CBaseEntity *pVehicle = GetVehicleEntity();
	if (!pVehicle)
	{
		// The vehicle owns the interface, so the pointer is dropped along with it, and a driver
		// without a vehicle has no further use.
		m_pVehicleInterface = nullptr;
		UTIL_Remove(this);
		return;
	}
	// Done before any driving, because the spline and the waypoint tests work from the driver's
	// origin and not from the vehicle's.
	SetAbsPlacementAlignedWith(pVehicle->WorldSpaceCenter(), *pVehicle);
	// An idle driver keeps requesting the brake, so the vehicle doesn't roll away while it waits.
	if (GetState() == NPC_STATE_IDLE)
	{
		if (IServerVehicle *pServerVehicle = VehicleInterface())
			pServerVehicle->NPC_Brake();
		return;
	}
	// A vehicle attached to another entity is carried by it and cannot be driven. The route is
	// dropped and the driver goes idle, which leads to braking from the next think on.
	if (pVehicle->GetMoveParent())
	{
		SetNPCState(NPC_STATE_IDLE);
		ClearWaypoints();
		SetGoalEnt(nullptr);
		return;
	}
	DriveVehicle(pVehicle);
}

// The order of the tests is the priority: inactivity, then a route, then combat. A driver with a
// goal therefore keeps driving in combat and fires from RunTask.
int CNPC_VehicleDriver::SelectSchedule()
{
	// The driver rides at the vehicle's centre instead of standing on ground, so this condition
	// must not sway the choice.
	ClearCondition(COND_FLOATING_OFF_GROUND);
	if (HasSpawnFlags(SF_VEHICLEDRIVER_INACTIVE))
	{
		SetNPCState(NPC_STATE_IDLE);
		return SCHED_VEHICLEDRIVER_INACTIVE;
	}
	if (GetGoalEnt())
		return SCHED_VEHICLEDRIVER_DRIVE_PATH;
	// The branches below serve only an enemy that is already known and alive; the other cases are
	// left to the base class.
	if (GetState() != NPC_STATE_COMBAT || HasCondition(COND_NEW_ENEMY) || HasCondition(COND_ENEMY_DEAD))
		return BaseClass::SelectSchedule();
	if (!HasCondition(COND_SEE_ENEMY))
		return SCHED_VEHICLEDRIVER_COMBAT_WAIT;
	// The secondary weapon wins when both are ready.
	if (HasCondition(COND_CAN_RANGE_ATTACK2))
		return SCHED_RANGE_ATTACK2;
	if (HasCondition(COND_CAN_RANGE_ATTACK1))
		return SCHED_RANGE_ATTACK1;
	return SCHED_VEHICLEDRIVER_COMBAT_WAIT;
}

// Swaps schedules that would turn the NPC on the spot, since its facing follows the vehicle.
// Combat facing becomes a chase, which goes through this method once more to get the base class's
// translation.
int CNPC_VehicleDriver::TranslateSchedule(int scheduleType)
{
	switch (scheduleType)
	{
	case SCHED_ALERT_FACE:
		return SCHED_ALERT_STAND;
	case SCHED_COMBAT_FACE:
		return TranslateSchedule(SCHED_CHASE_ENEMY);
	case SCHED_CHASE_ENEMY_FAILED:
	case SCHED_FAIL:
		return SCHED_FAIL;
	default:
		return BaseClass::TranslateSchedule(scheduleType);
	}
}

void CNPC_VehicleDriver::StartTask(const Task_t *pTask)
{
	switch (pTask->m_iTask)
	{
	// Without a goal there is nothing to wait for and the task ends at once; with an active one
	// the wait lasts while OverrideMove steers along the route.
	case TASK_WAIT_FOR_MOVEMENT:
		if (GetNavigator()->GetGoalType() == GOALTYPE_NONE)
		{
			CompleteTask();
			GetNavigator()->StopMoving();
		}
		else if (GetNavigator()->IsGoalActive())
			CheckEnemyReachable();
		else
			SetIdealActivity(GetStoppedActivity());
		break;
	case TASK_VEHICLEDRIVER_GET_PATH:
	{
		CBaseEntity *pGoal = GetGoalEnt();
		if (!pGoal)
		{
			TaskFail(FAIL_NO_TARGET);
			break;
		}
		// A goal that is a teleporting path track moves the vehicle first, so the route is then
		// planned from where it lands.
		CheckForTeleport();
		if (g_debug_vehicledriver.GetInt() & 1)
		{
			const Vector extent(VEHICLEDRIVER_GOAL_BOX, VEHICLEDRIVER_GOAL_BOX, VEHICLEDRIVER_GOAL_BOX);
			DebugDrawBox(pGoal->GetAbsOrigin(), -extent, extent, 255, 255, 255, 0, VEHICLEDRIVER_GOAL_BOX_TIME);
		}
		AI_NavGoal goal;
		goal.Init(GOALTYPE_PATHCORNER, pGoal->GetAbsOrigin(), ACT_WALK, GetDefaultNavGoalTolerance(), 0, pGoal);
		if (GetNavigator()->SetGoal(goal))
			CompleteTask();
		else
			TaskFail(FAIL_NO_ROUTE);
		break;
	}
	// The vehicle does the moving and turning, so these tasks have nothing to do and must
	// complete, or the schedule would stall on them.
	case TASK_RUN_PATH:
	case TASK_WALK_PATH:
	case TASK_FACE_IDEAL:
	case TASK_FACE_ENEMY:
		CompleteTask();
		break;
	default:
		BaseClass::StartTask(pTask);
		break;
	}
}

// Aiming comes before the fire request so that the shot uses the present target. Range and firing
// delay are not tested here; callers rely on the range attack conditions.
bool CNPC_VehicleDriver::FireAtEnemy(bool bSecondary)
{
	CBaseEntity *pEnemy = GetEnemy();
	IServerVehicle *pVehicle = VehicleInterface();
	if (!pEnemy || !pVehicle)
		return false;
	const Vector target = pEnemy->BodyTarget(GetAbsOrigin(), false);
	if (bSecondary)
	{
		pVehicle->NPC_AimSecondaryWeapon(target);
		pVehicle->NPC_SecondaryFire();
	}
	else
	{
		pVehicle->NPC_AimPrimaryWeapon(target);
		pVehicle->NPC_PrimaryFire();
	}
	return true;
}

// The attack tasks end after a single fire request and fail without an enemy or a vehicle. The
// other tasks run in the base class first, and the wait for movement may then fire as well.
void CNPC_VehicleDriver::RunTask(const Task_t *pTask)
{
	const int task = pTask->m_iTask;
	if (task == TASK_RANGE_ATTACK1 || task == TASK_RANGE_ATTACK2)
	{
		if (FireAtEnemy(task == TASK_RANGE_ATTACK2))
			CompleteTask();
		else
			TaskFail(FAIL_NO_ENEMY);
		return;
	}
	BaseClass::RunTask(pTask);
	if (task != TASK_WAIT_FOR_MOVEMENT || !HasCondition(COND_SEE_ENEMY))
		return;
	// Fires while driving, without ending the wait.
	if (HasCondition(COND_CAN_RANGE_ATTACK2))
		FireAtEnemy(true);
	// Tested separately from the secondary weapon, so both can fire in the same step.
	if (HasCondition(COND_CAN_RANGE_ATTACK1))
		FireAtEnemy(false);
}

// A weapon still waiting for its next fire time reports no condition at all, neither ready nor out
// of range. The range limits themselves count as in range.
int CNPC_VehicleDriver::RangeAttack1Conditions(float dot, float distance)
{
	IServerVehicle *pServerVehicle = VehicleInterface();
	if (!pServerVehicle || pServerVehicle->NPC_GetPrimaryNextFireTime() > CurrentTime())
		return COND_NONE;
	float minRange = 0.0f;
	float maxRange = 0.0f;
	pServerVehicle->NPC_GetPrimaryWeaponRange(&minRange, &maxRange);
	if (distance < minRange)
		return COND_TOO_CLOSE_TO_ATTACK;
	if (distance > maxRange)
		return COND_TOO_FAR_TO_ATTACK;
	CBaseEntity *pEnemy = GetEnemy();
	CBaseEntity *pVehicle = GetVehicleEntity();
	if (pEnemy && pVehicle)
	{
		Vector forward;
		Vector right;
		pVehicle->GetVectors(&forward, &right, nullptr);
		// An enemy behind the vehicle is refused only when dot lies between -0.5 and 0.5. With a
		// dot of 0.3 it counts as not faced, while -0.9 still allows the attack.
		if (DotProduct(pEnemy->GetAbsOrigin() - pVehicle->GetAbsOrigin(), forward) < 0.0f && std::fabs(dot) < 0.5f)
			return COND_NOT_FACING_ATTACK;
	}
	return COND_CAN_RANGE_ATTACK1;
}

// Works like the primary weapon's test but without one for facing, so dot is unused.
int CNPC_VehicleDriver::RangeAttack2Conditions(float, float distance)
{
	IServerVehicle *pServerVehicle = VehicleInterface();
	if (!pServerVehicle || pServerVehicle->NPC_GetSecondaryNextFireTime() > CurrentTime())
		return COND_NONE;
	float minRange = 0.0f;
	float maxRange = 0.0f;
	pServerVehicle->NPC_GetSecondaryWeaponRange(&minRange, &maxRange);
	if (distance < minRange)
		return COND_TOO_CLOSE_TO_ATTACK;
	if (distance > maxRange)
		return COND_TOO_FAR_TO_ATTACK;
	return COND_CAN_RANGE_ATTACK2;
}
