// The physics library's vehicle controller: a body on wheels driven by an
// engine, steered by its front axle, with the records the game drives it with
// and reads back. The environment makes and destroys the controller.
#pragma once

#include "interfaces/iqphysicsgametrace.h"
#include "interfaces/iqphysicsobject.h"

#include <algorithm>

struct physvehicledesc_t;

// The readers of many wheels at once answer with a bit per wheel: they read
// at most this many.
constexpr int PHYSVEHICLE_MASK_WHEELS = 32;

// What the driver asks of the vehicle for the next step.
struct vehiclecontrols_t
{
	// -1 (full reverse) .. 1 (full forward).
	float throttle = 0.0f;
	// -1 (full left) .. 1 (full right).
	float steering = 0.0f;
	// 0..1.
	float brake = 0.0f;
	// 1 asks for a boost.
	float boost = 0.0f;
	// Locks the rear wheels; the left and right variants name the side turned to.
	bool handbrake = false;
	bool handbrakeLeft = false;
	bool handbrakeRight = false;
	// The brake comes from the pedal (the throttle against the motion).
	bool brakepedal = false;
	bool bHasBrakePedal = false;
};

// How the vehicle runs, as of its last step.
struct vehicleoperating_t
{
	// Inches per second along the body's forward axis (negative backwards).
	float speed = 0.0f;
	float engineRPM = 0.0f;
	// 1 and up: the forward gear; 0 still; -1 reverse.
	int gear = 0;
	// Seconds until the next boost may start; above the engine's boost delay
	// while a boost runs.
	float boostDelay = 0.0f;
	// 0..100: how far the boost has recharged.
	int boostTimeLeft = 100;
	// Whether any wheel on the ground slides.
	bool isSkidding = false;
	bool isBoosting = false;
};

class IPhysicsVehicleController
{
public:
	// Takes the controls for the next seconds of simulation: the environment's
	// steps drive the wheels with them until the next call.
	virtual void Step(float deltaTime, const vehiclecontrols_t &controls) = 0;
	virtual const vehiclecontrols_t &GetControls() const = 0;
	virtual const vehicleoperating_t &GetOperatingState() const = 0;
	// The parameters it was made with, and new ones (the wheels are laid out
	// again; a record it cannot use is refused with a warning and false).
	virtual const physvehicledesc_t &GetParameters() const = 0;
	virtual bool SetParameters(const physvehicledesc_t &parameters) = 0;
	virtual IPhysicsObject *GetBody() = 0;

	// Wheels: front left, front right, then the next axle's, and so on. Wheels
	// are rays, not bodies: the wheel object is null.
	virtual int GetWheelCount() const = 0;
	virtual IPhysicsObject *GetWheelObject(int index) = 0;
	// The wheel's centre and angles (spin as roll) in world space.
	virtual bool GetWheelPlacement(int index, Vector *pOrigin, QAngle *pAngles) const = 0;
	// The same centre and only the roll of those angles, for a caller that
	// needs no more (cheaper).
	virtual bool GetWheelCentreAndRoll(int index, Vector *pOrigin, float *pRoll) const = 0;
	// The same for wheels 0 .. count-1 (at most PHYSVEHICLE_MASK_WHEELS) in
	// one call, so that their work overlaps: bit n of the answer is set when
	// wheel n was read, its centre then in pOrigins[n] and its roll in
	// pRolls[n] (other entries are left alone).
	virtual unsigned int GetWheelCentresAndRolls(Vector *pOrigins, float *pRolls, int count) const
	{
		unsigned int read = 0;
		for (int wheel = 0; wheel < std::min(count, PHYSVEHICLE_MASK_WHEELS); ++wheel)
		{
			if (GetWheelCentreAndRoll(wheel, &pOrigins[wheel], &pRolls[wheel]))
				read |= 1u << wheel;
		}
		return read;
	}
	// Where the wheel touches the ground and that ground's surface property
	// (-1 when unknown); false while the wheel is in the air.
	virtual bool GetWheelContact(int index, Vector *pContact, int *pSurfaceProps) const = 0;
	// GetWheelContact for wheels 0 .. count-1 (at most PHYSVEHICLE_MASK_WHEELS)
	// in one call: bit n of the answer is set when wheel n touches the ground,
	// its contact point then in pContacts[n] (other entries are left alone).
	virtual unsigned int GetWheelContacts(Vector *pContacts, int count) const
	{
		unsigned int touching = 0;
		for (int wheel = 0; wheel < std::min(count, PHYSVEHICLE_MASK_WHEELS); ++wheel)
		{
			int surface = -1;
			if (GetWheelContact(wheel, &pContacts[wheel], &surface))
				touching |= 1u << wheel;
		}
		return touching;
	}

	// A driver took the seat (the body stays awake) or left it.
	virtual void DriverEntered() = 0;
	virtual void DriverLeft() = 0;
	virtual bool HasDriver() const = 0;
	// A disabled engine gives no drive and no boost; the brakes still hold.
	virtual void SetEngineDisabled(bool disabled) = 0;
	virtual bool IsEngineDisabled() const = 0;

protected:
	~IPhysicsVehicleController() = default;
};
