// CNPC_VehicleDriver ("npc_vehicledriver"): an invisible, non-solid NPC that
// drives a named vehicle along a chain of path tracks. It sits at the
// vehicle's centre, takes its route from the navigator, lays a Catmull-Rom
// spline through the route's points, works out a desired velocity along it and
// turns that into the button requests of the vehicle's server vehicle. It can
// fire the vehicle's weapons at an enemy through the same requests.
#pragma once

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/physics/vehicles/vehiclewaypoint.h"

#include <memory>

class IServerVehicle;

class CNPC_VehicleDriver : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CNPC_VehicleDriver, CAI_BaseNPC);
	DATADESC_DECLARE();

	// Spawn flag: the driver waits for "StartForward", "StartFiring" or "GotoPathCorner".
	static constexpr int SF_VEHICLEDRIVER_INACTIVE = 0x10000;

	// The class's own schedules and task, numbered in its id spaces.
	enum
	{
		SCHED_VEHICLEDRIVER_INACTIVE = LAST_SHARED_SCHEDULE,
		SCHED_VEHICLEDRIVER_COMBAT_WAIT,
		SCHED_VEHICLEDRIVER_DRIVE_PATH,
	};
	enum
	{
		TASK_VEHICLEDRIVER_GET_PATH = LAST_SHARED_TASK,
	};

	CNPC_VehicleDriver();
	~CNPC_VehicleDriver() override;

	void Spawn() override;
	void Precache() override;
	void Activate() override;
	void OnRestore() override;
	int Classify() override;
	int BloodColor() override { return -1; }
	void UpdateOnRemove() override;
	Disposition_t IRelationType(CBaseEntity *pTarget) override;
	void PrescheduleThink() override;
	int SelectSchedule() override;
	int TranslateSchedule(int scheduleType) override;
	void StartTask(const Task_t *pTask) override;
	void RunTask(const Task_t *pTask) override;
	const char *GetSchedulingClassName() override { return "CNPC_VehicleDriver"; }
	// The class's ids and schedules are set up for the level when first asked
	// for (a driver made or restored before the level's base schedules waits).
	CAI_ClassIdSpaces *GetClassIdSpaces() override
	{
		LoadClassSchedules();
		return &ClassIdSpaces();
	}
	bool ClassSchedulesLoaded() override { return LoadClassSchedules(); }
	bool OverrideMove(float interval) override;
	int RangeAttack1Conditions(float dot, float distance) override;
	int RangeAttack2Conditions(float dot, float distance) override;
	float GetDefaultNavGoalTolerance() override { return 48.0f; }
	// The squad slot's name through the class's id space.
	const char *GetSquadSlotName(int slot) override;

	// Turns the desired velocity into the button requests of the vehicle, the
	// driver's vehicle entity the caller has just looked up.
	void DriveVehicle(CBaseEntity *pVehicle);
	// Works out the desired velocity along the spline; interval: seconds since the last step.
	void UpdateDesiredVelocity(float interval);
	// Passes the current waypoint; true when the route is finished.
	bool WaypointReached();
	// Moves the vehicle onto a goal path track carrying the teleport flag.
	void CheckForTeleport();
	void RecalculateSpeed();
	void ClearWaypoints();

	void InputSetDriversMaxSpeed(inputparams_t &params);
	void InputSetDriversMinSpeed(inputparams_t &params);
	void InputStartForward(inputparams_t &params);
	void InputStop(inputparams_t &params);
	void InputStartFiring(inputparams_t &params);
	void InputStopFiring(inputparams_t &params);
	void InputGotoPathCorner(inputparams_t &params);

	// Loads the class's schedule text when the schedule library is newer than
	// what the class loaded; false when the text is refused.
	static bool LoadClassSchedules();
	static CAI_ClassIdSpaces &ClassIdSpaces();

	string_t m_iszVehicleName;
	IServerVehicle *m_pVehicleInterface = nullptr;
	EHANDLE m_hVehicleEntity;
	std::unique_ptr<CVehicleWaypoint> m_pPreviousWaypoint;
	std::unique_ptr<CVehicleWaypoint> m_pNextWaypoint;
	Vector m_vecDesiredVelocity{0.0f, 0.0f, 0.0f};
	Vector m_vecDesiredPosition{0.0f, 0.0f, 0.0f};
	Vector m_vecPrevPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecPrevPrevPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecPostPoint{0.0f, 0.0f, 0.0f};
	Vector m_vecPostPostPoint{0.0f, 0.0f, 0.0f};
	float m_flDistanceAlongSpline = 0.2f;
	float m_flDriversMaxSpeed = 0.0f;
	float m_flDriversMinSpeed = 0.0f;
	float m_flMaxSpeed = 0.0f;
	float m_flGoalSpeed = 0.0f;
	float m_flSteering = 45.0f;
	// How deep the teleporting corners being passed now are nested.
	int m_nTeleportChain = 0;

private:
	void StartDriving();
	// Aims and fires the vehicle's weapon at the enemy; false without an enemy or vehicle.
	bool FireAtEnemy(bool bSecondary);
	void CalculatePostPoints();
	// Finishes the route: the waypoints cleared, the task complete, no goal entity.
	void FinishRoute();
	void DrawDrivingState(const Vector &point, const Vector &tangent) const;
	CBaseEntity *GetVehicleEntity() const { return m_hVehicleEntity.Get(); }
	// The vehicle's server side, which the vehicle owns: none once the vehicle is gone.
	IServerVehicle *VehicleInterface() const { return GetVehicleEntity() ? m_pVehicleInterface : nullptr; }
};

// The cornering factor of the desired velocity: 1 straight ahead or behind,
// 0 straight across the vehicle, never below the driver's minimum.
float VehicleDriverCorneringFactor(const Vector &direction, const Vector &vehicleRight, float minSpeed);
// The desired direction (not normalised) toward the spline point: straight at
// it when it is far ahead, blended into the tangent as it comes close.
Vector VehicleDriverSteerTowards(const Vector &origin, const Vector &point, const Vector &tangent);
// The button requests for a desired velocity at the current one.
void VehicleDriverRequestControls(IServerVehicle *pVehicle, const Vector &desiredVelocity, const Vector &velocity,
								  const Vector &forward, const Vector &right, float steering);
