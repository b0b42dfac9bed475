// IFourWheelVehicle: what CFourWheelServerVehicle needs of a driveable vehicle
// moved by four-wheel physics: the NPC driver's handle, the engine lock, the
// engine, handbrake and steering of the four-wheel physics, the driving step
// and the view from the driver's eyes. The driveable vehicle entity
// implements it beside IDrivableVehicle.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class CUserCmd;
struct physvehicledesc_t;

class IFourWheelVehicle
{
public:
	// Stores the NPC driving (null: none).
	virtual void SetNPCDriver(CBaseEntity *pDriver) = 0;
	virtual bool IsEngineLocked() = 0;
	virtual bool IsOverturned() = 0;
	virtual bool IsEngineFlooded() = 0;
	// The four-wheel physics: handbrake, engine start, switching off, and a
	// steering angle taken at once.
	virtual void SetHandbrake(bool bOn) = 0;
	virtual void TurnOnEngine() = 0;
	virtual void TurnOffEngine() = 0;
	virtual void SetSteeringDegrees(float flDegrees) = 0;
	// One driving step from a command and its button changes.
	virtual void DriveVehicle(float flFrameTime, CUserCmd *pCmd, int buttonsPressed, int buttonsReleased) = 0;
	// The driver's eye position and angles from the "vehicle_driver_eyes"
	// attachment; the angles come in as the driver's eye angles.
	virtual void GetDriverView(Vector *pOrigin, QAngle *pAngles) = 0;
	// The physics controller's vehicle record, null before it exists.
	virtual const physvehicledesc_t *GetVehicleDescription() = 0;

protected:
	~IFourWheelVehicle() = default;
};
