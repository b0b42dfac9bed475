// The saved state of a vehicle controller (kind 9): its parameters, the
// driver's controls, the operating record, the engine's gear, RPM and boost,
// and each wheel's ray, spring and spin, with the id of its body.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsvehicle.h"
#include "qphysics/save/saverecord.h"

#include <vector>

// Lists the fields of a vehicle record once, in byte order, so that the same templates append them
// with a writer and fill them in with a reader. VisitVehicleSaveState leads: it goes through the
// fixed-size parts first, calling the parameter and axle visitors, and ends with a counted run of
// wheels. The order of calls is the format, so moving, adding or dropping one shifts the bytes of
// all that follows. Reading tests values mostly one by one; whether they fit each other is left to
// CheckVehicleSaveState.
constexpr unsigned int VEHICLERECORD_MAX_WHEELS = PHYS_VEHICLE_MAX_AXLES * PHYS_VEHICLE_MAX_WHEELS_PER_AXLE;

// CVehicleEngine's running state.
struct VehicleEngineSaveState_t
{
	// Counts from 0: an engine with 4 gears accepts 0 to 3.
	int gearIndex = 0;
	float rpm = 0.0f;
	float boostDelay = 0.0f;
	// One of -1, 0 or 1; the check refuses others.
	int direction = 0;
	bool disabled = false;
};

// One of Bullet's wheels between two substeps.
struct VehicleWheelSaveState_t
{
	// The points and directions of the ray are in world space, as Bullet keeps them.
	btVector3 contactNormal{0, 0, 0};
	btVector3 contactPoint{0, 0, 0};
	float suspensionLength = 0.0f;
	btVector3 hardPoint{0, 0, 0};
	btVector3 wheelDirection{0, 0, 0};
	btVector3 wheelAxle{0, 0, 0};
	bool inContact = false;
	// Not Bullet's own matrix: its first column is negated, so go through MirrorWheelAxle in both
	// directions.
	btTransform worldTransform = btTransform::getIdentity();
	float steering = 0.0f;
	float rotation = 0.0f;
	// Bullet keeps turning a wheel that is off the ground by this amount, so without it a spinning
	// wheel would stop on restore.
	float deltaRotation = 0.0f;
	float engineForce = 0.0f;
	float brake = 0.0f;
	float frictionSlip = 0.0f;
	// Bullet's -1 / (contact normal . wheel direction): 1 on ground square to the suspension, and
	// held at 10 when the contact is too slanted.
	float clippedInvContactDotSuspension = 0.0f;
	float suspensionRelativeVelocity = 0.0f;
	float suspensionForce = 0.0f;
	float skidInfo = 0.0f;
	// The surface property its ray hit in the last pass (-1: none).
	int hitSurface = -1;
};

struct VehicleSaveState_t
{
	SaveRecordStamp_t stamp;
	// The body is named by its saved id, since a pointer would not outlive the save.
	unsigned int bodyId = PHYSSAVE_NO_ID;
	physvehicledesc_t params;
	vehiclecontrols_t controls;
	vehicleoperating_t operating;
	bool hasDriver = false;
	VehicleEngineSaveState_t engine;
	// The hit surfaces of the last ray pass, in the order cast.
	unsigned int hitSurfaceCount = 0;
	// Must have as many entries as LayOutVehicleWheels gives for params. Only the first
	// hitSurfaceCount of them carry a hit surface that a restore uses.
	std::vector<VehicleWheelSaveState_t> wheels;
};

// Each axle takes 112 bytes: four vectors (48), five wheel floats (20), three surface indices
// (12), six suspension floats (24) and two factors (8).
template <typename Archive>
void VisitVehicleAxle(Archive &archive, physvehicleaxle_t &axle)
{
	archive.Vec(axle.offset);
	archive.Vec(axle.wheelOffset);
	archive.Vec(axle.raytraceCenterOffset);
	archive.Vec(axle.raytraceOffset);
	archive.Float(axle.wheel.radius);
	archive.Float(axle.wheel.mass);
	archive.Float(axle.wheel.inertia);
	archive.Float(axle.wheel.damping);
	archive.Float(axle.wheel.rotdamping);
	archive.Int(axle.wheel.surfaceIndex);
	archive.Int(axle.wheel.skidSurfaceIndex);
	archive.Int(axle.wheel.brakeSurfaceIndex);
	archive.Float(axle.suspension.springConstant);
	archive.Float(axle.suspension.springDamping);
	archive.Float(axle.suspension.springDampingCompression);
	archive.Float(axle.suspension.stabilizerConstant);
	archive.Float(axle.suspension.travel);
	archive.Float(axle.suspension.maxBodyForce);
	archive.Float(axle.torqueFactor);
	archive.Float(axle.brakeFactor);
}

template <typename Archive>
void VisitVehicleParameters(Archive &archive, physvehicledesc_t &params)
{
	archive.Int(params.axleCount);
	archive.Int(params.wheelsPerAxle);
	archive.Vec(params.body.massCenterOverride);
	archive.Float(params.body.massOverride);
	archive.Float(params.body.addGravity);
	archive.Float(params.body.uprightTorque);
	archive.Float(params.body.maxAngularVelocity);
	physvehicleengine_t &engine = params.engine;
	archive.Float(engine.horsePower);
	archive.Float(engine.maxSpeed);
	archive.Float(engine.maxReverseSpeed);
	archive.Float(engine.maxRPM);
	archive.Float(engine.axleRatio);
	archive.Float(engine.throttleTime);
	archive.Bool(engine.isAutoTransmission);
	archive.Int(engine.gearCount);
	// Goes through the whole array whatever gearCount says, so the parameters have one fixed size
	// and a wrong gearCount cannot shift the fields after it.
	for (float &ratio : engine.gearRatio)
		archive.Float(ratio);
	archive.Float(engine.shiftUpRPM);
	archive.Float(engine.shiftDownRPM);
	archive.Float(engine.boostCount);
	archive.Float(engine.boostForce);
	archive.Float(engine.boostDuration);
	archive.Float(engine.boostDelay);
	archive.Float(engine.boostMaxSpeed);
	archive.Float(params.steering.degreesSlow);
	archive.Float(params.steering.degreesFast);
	archive.Float(params.steering.speedSlow);
	archive.Float(params.steering.speedFast);
	archive.Float(params.steering.restFactor);
	archive.Bool(params.steering.wheelDust);
	// Unused axles are stored too, for the same reason: axleCount does not steer the layout.
	for (physvehicleaxle_t &axle : params.axles)
		VisitVehicleAxle(archive, axle);
}

// Each wheel takes 157 bytes, so four of them end the record with 628.
template <typename Archive>
void VisitVehicleWheel(Archive &archive, VehicleWheelSaveState_t &wheel)
{
	archive.Bt(wheel.contactNormal);
	archive.Bt(wheel.contactPoint);
	archive.Float(wheel.suspensionLength);
	archive.Bt(wheel.hardPoint);
	archive.Bt(wheel.wheelDirection);
	archive.Bt(wheel.wheelAxle);
	archive.Bool(wheel.inContact);
	// The reader faults on a frame that is not a rotation, which makes the whole record unusable,
	// so the axle column must be turned over before writing.
	archive.Transform(wheel.worldTransform);
	archive.Float(wheel.steering);
	archive.Float(wheel.rotation);
	archive.Float(wheel.deltaRotation);
	archive.Float(wheel.engineForce);
	archive.Float(wheel.brake);
	archive.Float(wheel.frictionSlip);
	archive.Float(wheel.clippedInvContactDotSuspension);
	archive.Float(wheel.suspensionRelativeVelocity);
	archive.Float(wheel.suspensionForce);
	archive.Float(wheel.skidInfo);
	archive.Int(wheel.hitSurface);
}

template <typename Archive>
void VisitVehicleSaveState(Archive &archive, VehicleSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.U32(state.bodyId);
	VisitVehicleParameters(archive, state.params);
	vehiclecontrols_t &controls = state.controls;
	archive.Float(controls.throttle);
	archive.Float(controls.steering);
	archive.Float(controls.brake);
	archive.Float(controls.boost);
	archive.Bool(controls.handbrake);
	archive.Bool(controls.handbrakeLeft);
	archive.Bool(controls.handbrakeRight);
	archive.Bool(controls.brakepedal);
	archive.Bool(controls.bHasBrakePedal);
	vehicleoperating_t &operating = state.operating;
	archive.Float(operating.speed);
	archive.Float(operating.engineRPM);
	archive.Int(operating.gear);
	archive.Float(operating.boostDelay);
	archive.Int(operating.boostTimeLeft);
	archive.Bool(operating.isSkidding);
	archive.Bool(operating.isBoosting);
	archive.Bool(state.hasDriver);
	// The engine's own gear, RPM and boost delay are stored besides the similar values in
	// operating, because a restore puts them in different places: the engine and the controller's
	// operating record.
	archive.Int(state.engine.gearIndex);
	archive.Float(state.engine.rpm);
	archive.Float(state.engine.boostDelay);
	archive.Int(state.engine.direction);
	archive.Bool(state.engine.disabled);
	// Only the number goes here; the surfaces themselves travel inside the wheels.
	archive.Count(state.hitSurfaceCount, VEHICLERECORD_MAX_WHEELS);
	unsigned int count = static_cast<unsigned int>(state.wheels.size());
	// When writing, count is the present size and the resize changes nothing. When reading, the
	// stored count replaces it and the resize makes the wheels that the loop fills; after a fault
	// it is 0 and no wheels are left.
	archive.Count(count, VEHICLERECORD_MAX_WHEELS);
	state.wheels.resize(count);
	for (VehicleWheelSaveState_t &wheel : state.wheels)
		VisitVehicleWheel(archive, wheel);
}

// Refuses (with the reason) parameters or a running state the vehicle of
// those parameters cannot take.
bool CheckVehicleSaveState(const VehicleSaveState_t &state, std::string &reason);
