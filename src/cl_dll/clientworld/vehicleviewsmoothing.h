// The driver's view in a vehicle: ViewSmoothingData_t, the record a vehicle
// keeps of its driver's view, and SmoothVehicleView, which places the view at
// the eyes attachment ("vehicle_driver_eyes"), softens the vehicle's pitch and
// roll before they reach it, and blends it in from the previous view while the
// enter animation plays and out to the exit point while the exit animation
// plays (with the field of view moving between the vehicle's and the default).
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class C_PropVehicleDriveable;
class ConVar;

// Non-zero: the view smoothing lets the vehicle steady its eye position.
extern ConVar r_VehicleViewDampen;

// How long an angle stays where the vehicle put it once it left the dead zone,
// and how it is then let go.
struct ViewAngleHold_t
{
	// Seconds; 0: no hold.
	float flHoldDuration = 0.0f;
	bool bHolding = false;
	// Game time the hold ends, or the release started.
	float flHoldTime = 0.0f;
	// Seconds over which a released angle returns to its softened value.
	float flReleaseDuration = 0.0f;
};

struct ViewSmoothingData_t
{
	CLASS_ALIASES_ROOT(ViewSmoothingData_t);
	DATADESC_DECLARE();

	explicit ViewSmoothingData_t(C_PropVehicleDriveable *pVehicle) : pOwnerVehicle(pVehicle) {}
	virtual ~ViewSmoothingData_t() = default;

	C_PropVehicleDriveable *pOwnerVehicle = nullptr;
	// Soften the eyes attachment's pitch and roll.
	bool bLimitEyeAngles = true;
	float flPitchRampStart = 10.0f;
	float flPitchRampEnd = 45.0f;
	float flRollRampStart = 20.0f;
	float flRollRampEnd = 90.0f;
	// The vehicle's field of view; 0 for none of its own.
	float flVehicleFOV = 0.0f;
	ViewAngleHold_t pitchHold;
	ViewAngleHold_t rollHold;
	// Let the vehicle steady the eye position (with "r_VehicleViewDampen").
	bool bSmoothEyePosition = true;

	// The enter and exit blending.
	bool bRunningEnterExit = false;
	bool bWasRunningAnim = false;
	float flAnimTimeElapsed = 0.0f;
	float flEnterExitDuration = 0.0f;
	QAngle vecAnglesSaved{0.0f, 0.0f, 0.0f};
	Vector vecOriginSaved{0.0f, 0.0f, 0.0f};
	QAngle vecAngleDiffSaved{0.0f, 0.0f, 0.0f};
	QAngle vecAngleDiffMin{0.0f, 0.0f, 0.0f};
};

// The angle (degrees, brought into -180..180) with its inner dead zone removed:
// 0 below start (zone 0); from start to end eased in to reach end (zone 1);
// beyond end unchanged (zone 2). The sign is the angle's.
float RemapAngleWithDeadZone(float flStart, float flEnd, float flAngle, int &nZone);
// The angle to show: target, unless the hold keeps the raw angle a while
// after it left the dead zone and then releases it toward the target.
float ApplyAngleHold(float flRaw, float flTarget, ViewAngleHold_t &hold, int nZone);
// Softens the attachment's pitch and roll in place; the roll softening fades
// out as the pitch goes from 60 to 80 degrees. Yaw is left alone.
void LimitEyeAttachmentAngles(ViewSmoothingData_t &data, QAngle &angles);
// The driver's view origin and angles this frame, and the field of view when
// pFov is given (outside the animations the vehicle's, even 0; during them
// only when the vehicle has one).
void SmoothVehicleView(C_BaseEntity *pDriver, Vector &origin, QAngle &angles, bool bEnterAnimOn, bool bExitAnimOn,
					   const Vector &vecEyeExitEndpoint, ViewSmoothingData_t &data, float *pFov);
