// CVehicleEngine: a vehicle's engine and gear box in SI units. Each substep it
// turns the throttle into a driving force at the current speed (constant power,
// capped at low speed, none beyond the top speed), picks the gear an automatic
// box would run in, works out the RPM and runs the boost: a boost lasts its
// duration, raises power and top speed, and may start again after its delay.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsvehicle.h"

struct VehicleEngineSaveState_t;

class CVehicleEngine
{
public:
	explicit CVehicleEngine(const physvehicledesc_t &parameters);

	// The force (newtons, along the body's forward axis) for the substep.
	// Speed in metres per second along the forward axis.
	float Drive(float throttle, bool wantsBoost, float speed, float deltaTime);
	void SetDisabled(bool disabled) { m_bDisabled = disabled; }
	bool IsDisabled() const { return m_bDisabled; }
	// Gear, RPM and boost in the operating record.
	void FillOperatingState(vehicleoperating_t &state) const;
	// Save and restore of the running state (save/vehiclerecord.cpp).
	void CaptureSaveState(VehicleEngineSaveState_t &state) const;
	void ApplySaveState(const VehicleEngineSaveState_t &state);

private:
	void StartBoostIfAsked(bool wantsBoost, float throttle);
	void ShiftFor(float speed);
	float GearRatio() const;
	bool IsBoosting() const;

	physvehicleengine_t m_Engine;
	// Metres: the radius of the first driven wheel.
	float m_flWheelRadius = 0.4f;
	int m_nGearIndex = 0;
	float m_flRPM = 0.0f;
	// Seconds until the next boost; above the engine's delay while one runs.
	float m_flBoostDelay = 0.0f;
	// -1, 0 or 1: the way the last substep drove or rolled.
	int m_nDirection = 0;
	bool m_bDisabled = false;
};
