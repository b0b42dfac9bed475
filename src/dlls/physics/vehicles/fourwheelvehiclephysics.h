// CFourWheelVehiclePhysics: the simulated car inside a vehicle entity. It reads
// the "vehicle" block of the vehicle script, measures the wheels from the
// model's "wheel_*" and "raytrace_*" attachments, makes the body and the
// physics library's vehicle controller, turns each driving command into the
// controller's controls (and the server vehicle's engine sounds), and each
// think reads speed, RPM and boost back, plays the skid sound and wheel dust
// and moves the model's wheel, steering, action and gauge pose parameters.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "game_shared/studio/studioposeencoding.h"
#include "game_shared/studio/studiosequence.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsvehicle.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

class CBaseAnimating;
struct StudioHeader_t;
class CBaseServerVehicle;
class CUserCmd;
class IPhysicsObject;

// Indices into the pose-parameter table.
enum VehiclePoseParameter
{
	VEHICLE_POSE_FL_HEIGHT = 0,
	VEHICLE_POSE_FR_HEIGHT,
	VEHICLE_POSE_RL_HEIGHT,
	VEHICLE_POSE_RR_HEIGHT,
	VEHICLE_POSE_FL_SPIN,
	VEHICLE_POSE_FR_SPIN,
	VEHICLE_POSE_RL_SPIN,
	VEHICLE_POSE_RR_SPIN,
	VEHICLE_POSE_STEER,
	VEHICLE_POSE_ACTION,
	VEHICLE_POSE_GAUGE,
	VEHICLE_POSE_COUNT,
	// The table keeps one slot more than there are parameters.
	VEHICLE_POSE_SLOTS = 12
};

constexpr int VEHICLE_MAX_WHEELS = 4;
// Miles per hour in an inch per second.
constexpr float VEHICLE_MPH_PER_INCH_PER_SECOND = 0.056818184f;

class CFourWheelVehiclePhysics
{
public:
	DATADESC_DECLARE();

	explicit CFourWheelVehiclePhysics(CBaseAnimating *pOuter = nullptr);
	virtual ~CFourWheelVehiclePhysics();
	CFourWheelVehiclePhysics(const CFourWheelVehiclePhysics &) = delete;
	CFourWheelVehiclePhysics &operator=(const CFourWheelVehiclePhysics &) = delete;

	// The owning entity and its server vehicle (null for a vehicle nobody drives).
	void SetOuter(CBaseAnimating *pOuter, CBaseServerVehicle *pServerVehicle);

	void Spawn();
	// Reads the script, makes the body and the controller; false (the owner
	// removed) when the script cannot be read.
	bool Initialize(const char *pszScriptName, unsigned int vehicleType);
	// Takes a controller made elsewhere (and its wheels) as this vehicle's.
	void AttachController(IPhysicsVehicleController *pController);
	// After a load: the restored controller's parameters become this vehicle's.
	void OnRestore();
	void UpdateDriverControls(const CUserCmd *pCmd, float flFrameTime);
	// True while the engine runs.
	bool Think();
	// True when the object is the body.
	bool PhysicsObjectUpdate(IPhysicsObject *pObject);
	void Teleport(const Matrix3x4 &relativeTransform);
	int GetPhysicsObjectList(IPhysicsObject **pList, int capacity);
	void GetVehicleViewPosition(const char *pszAttachment, float flViewScale, Vector *pOrigin, QAngle *pAngles);
	void DrawDebugGeometryOverlays();
	int DrawDebugTextOverlays(int line);

	// Controls.
	void SetThrottle(float flThrottle) { m_controls.throttle = flThrottle; }
	void SetSteering(float flSteering, float flRate);
	void SetAction(float flSpeed) { m_actionSpeed = flSpeed; }
	void SetHandbrake(bool bOn) { m_controls.handbrake = bOn; }
	void ReleaseHandbrake() { m_controls.handbrake = false; }
	void SetBoost(float flBoost);
	void SetMaxThrottle(float flValue) { m_maxThrottle = flValue; }
	void SetMaxReverseThrottle(float flValue) { m_flMaxRevThrottle = flValue; }
	void SetHasBrakePedal(bool bOn) { m_controls.bHasBrakePedal = bOn; }
	void AddThrottleReduction(float flAmount) { m_flThrottleReduction += flAmount; }
	void RemoveThrottleReduction(float flAmount);
	void ResetControls();
	void TurnOn();
	void TurnOff();

	// State for the entity and tests.
	bool IsOn() const { return m_bIsOn; }
	int GetSpeed() const { return m_nSpeed; }
	int GetRPM() const { return m_nRPM; }
	int GetBoostTimeLeft() const { return m_nBoostTimeLeft; }
	int HasBoost() const { return m_nHasBoost; }
	float GetThrottle() const { return m_controls.throttle; }
	float GetMaxSpeed() const { return m_flMaxSpeed; }
	const vehiclecontrols_t &Controls() const { return m_controls; }
	vehiclecontrols_t &MutableControls() { return m_controls; }
	IPhysicsVehicleController *GetVehicle() const { return m_pVehicle; }
	const physvehicledesc_t &Parameters() const { return m_vehicleParams; }
	float WheelBaseHeight(int wheel) const { return m_wheelBaseHeight[wheel]; }
	float WheelTotalHeight(int wheel) const { return m_wheelTotalHeight[wheel]; }
	void SetWheelHeights(int wheel, float flBase, float flTotal);
	int PoseParameterIndex(int pose) const { return m_poseParameters[pose]; }
	int WheelDustCount() const { return m_nWheelDustCount; }
	bool IsEngineDisabled() const;

	// The scale of wheel dust at a speed (miles per hour): 0 at 5 and below,
	// 1 at the top speed.
	float WheelDustScale(float flSpeed) const;
	// Reads a script's "vehicle" block into the parameters; false when the text
	// holds none that parses.
	bool ParseVehicleText(const char *pszText, const char *pszName);
	// Measures the wheels and ray points from the model into the parameters.
	void ReadWheelGeometry(physvehicledesc_t &parameters);
	// Moves one wheel's height and spin pose parameters to where the wheel is.
	void UpdateWheelPose(int wheel, const Vector &worldPosition, const QAngle &worldAngles);

private:
	// The vehicle entity saves the controller and wheel pointers.
	friend class CPropVehicle;

	void InitializePoseParameters();
	// The throttle rate and top speed from the engine's parameters.
	void ApplyEngineParameters();
	// The owner's model header, fetched once for the pose parameters one
	// update sets.
	StudioHeader_t *OuterStudioHeader() const;
	// Whether the range of one of the vehicle's pose parameters in the owner's
	// model (whose index the caller read) is at hand, read again when the
	// model or the parameter's index changed (from the header given, else the
	// owner's); false when the model lacks the parameter.
	inline bool PoseRangeRead(const StudioHeader_t *pStudioHdr, int pose, int model);
	// The range PoseRangeRead has at hand.
	inline StudioPoseParam_t PoseRange(int pose) const;
	// Sets one of the vehicle's pose parameters; the caller passes the owner's
	// model header when it has it at hand, else null (and the owner's model
	// index when it has read it).
	inline void SetPose(const StudioHeader_t *pStudioHdr, int pose, float flValue);
	inline void SetPose(const StudioHeader_t *pStudioHdr, int pose, int model, float flValue);
	// Reads the range of one of the vehicle's pose parameters from the model
	// (the header given, else the owner's); false when the model lacks the
	// parameter.
	bool ReadPoseRange(const StudioHeader_t *pStudioHdr, int pose);
	// The lanes whose parameter of the four from first (the wheels' heights,
	// their spins, or the driving poses) has its range at hand for the model:
	// all ones, else zero; a parameter the model lacks may answer either.
	StudioPoseLaneMask PoseRangesRead(int first, int model) const;
	// Reads the ranges of the parameters in the lanes set of the four from first.
	void ReadPoseRanges(int first, StudioPoseLaneMask lanes, int model);
	// The lanes set in poses (of the four from first) whose ranges are at hand
	// for the model, those not at hand read first.
	StudioPoseLaneMask PosesWithRanges(int first, StudioPoseLaneMask poses, int model);
	// Four values encoded each in the range of its parameter of the four from first.
	StudioPoseLanes EncodePoses(int first, StudioPoseLanes values) const;
	// The poses of the library's wheels, which are rays placed with the body.
	void UpdateRayWheelPoses();
	// The steering, action and gauge poses of a think.
	void UpdateDrivingPoses();
	// The height and spin poses of the wheels in the set (bit n for wheel n):
	// the heights from their world centres carried into the owner's frame,
	// the spins from the rolls of their world angles (both indexed by wheel).
	inline void UpdateWheelPoseParameters(unsigned int wheels, const Vector *pCentres, const float *pRolls);
	void SteerByButtons(bool bLeft);
	void SteerAnalog(float flSideMove);
	void SteerToRest();
	void ApproachSteering(float flTarget, float flRate);
	void UpdateSkidAndDust();
	// Dust of a scale (above 0) where each wheel touches the ground.
	void MakeWheelDust(float flScale);
	bool ParseVehicleScript(const char *pszScriptName, physsoliddesc_t &solid);
	bool LocalAttachment(const char *pszName, Vector &local);

	CBaseAnimating *m_pOuter = nullptr;
	CBaseServerVehicle *m_pOuterServerVehicle = nullptr;
	physvehicledesc_t m_vehicleParams;

	vehiclecontrols_t m_controls;
	IPhysicsVehicleController *m_pVehicle = nullptr;
	int m_nSpeed = 0;
	int m_nLastSpeed = 0;
	int m_nRPM = 0;
	float m_fLastBoost = 0.0f;
	int m_nBoostTimeLeft = 0;
	int m_nHasBoost = 0;
	float m_maxThrottle = 1.0f;
	float m_flMaxRevThrottle = -1.0f;
	float m_flThrottleReduction = 0.0f;
	float m_flMaxSpeed = 30.0f;
	float m_actionSpeed = 0.0f;
	IPhysicsObject *m_pWheels[VEHICLE_MAX_WHEELS] = {};
	int m_wheelCount = 0;
	Vector m_wheelPosition[VEHICLE_MAX_WHEELS];
	QAngle m_wheelRotation[VEHICLE_MAX_WHEELS];
	float m_wheelBaseHeight[VEHICLE_MAX_WHEELS] = {};
	float m_wheelTotalHeight[VEHICLE_MAX_WHEELS] = {};
	int m_poseParameters[VEHICLE_POSE_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
	// The ranges ReadPoseRange read, their starts, ends and loops side by side
	// (the four wheels' heights, their four spins and the driving poses are
	// each encoded together): of the parameter m_poseRangeIndex names (-1 none
	// yet) in the owner's model m_nPoseRangeModel. Another model, or another
	// parameter index (spawn, restore), reads the range again; a restored
	// vehicle starts with none.
	int m_nPoseRangeModel = -1;
	int m_poseRangeIndex[VEHICLE_POSE_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
	float m_poseRangeStart[VEHICLE_POSE_SLOTS] = {};
	float m_poseRangeEnd[VEHICLE_POSE_SLOTS] = {};
	float m_poseRangeLoop[VEHICLE_POSE_SLOTS] = {};
	float m_actionValue = 0.0f;
	float m_actionScale = 1.0f;
	float m_debugRadius = 0.0f;
	float m_throttleRate = 0.0f;
	float m_throttleStartTime = 0.0f;
	float m_throttleActiveTime = 0.0f;
	float m_turboTimer = 0.0f;
	float m_flVehicleVolume = 0.5f;
	bool m_bIsOn = false;
	bool m_bLastThrottle = false;
	bool m_bLastBoost = false;
	bool m_bLastSkid = false;
	int m_nTurnLeftCount = 0;
	int m_nTurnRightCount = 0;
	// Wheel-dust effects sent so far (tests and debugging).
	int m_nWheelDustCount = 0;
};

// The view-flattening curve: angles under start become 0, angles over end stay,
// and between them a smooth step leads from 0 to end (sign kept).
float RemapAngleRange(float flStart, float flEnd, float flAngle);
