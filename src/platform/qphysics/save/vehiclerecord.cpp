// Vehicle controllers to and from their saved state.
#include "qphysics/save/vehiclerecord.h"

#include "qphysics/vehicles/physicsvehiclecontroller.h"
#include "qphysics/vehicles/vehicleengine.h"
#include "qphysics/vehicles/vehiclelayout.h"

// Copies a vehicle's running state between the live controller, its engine and Bullet's wheels on
// one side and a plain record on the other, and refuses records that contradict themselves. The
// check works out the wheel count from the parameters and bounds the hit surfaces by it, which
// ApplySaveState relies on when it indexes the wheels. It counts at least one gear, so a gearCount
// of 0 still allows gear index 0. Capture and apply mirror each other field by field, so a field
// added to one belongs in the other.
bool CheckVehicleSaveState(const VehicleSaveState_t &state, std::string &reason)
{
	const std::string fault = VehicleParametersFault(state.params);
	const int gears = std::max(state.params.engine.gearCount, 1);
	if (!fault.empty())
		reason = "vehicle parameters refused: " + fault;
	else if (state.wheels.size() != LayOutVehicleWheels(state.params).size())
		reason = "the wheels do not match the parameters";
	else if (state.hitSurfaceCount > state.wheels.size())
		reason = "more hit surfaces than wheels";
	else if (state.engine.gearIndex < 0 || state.engine.gearIndex >= gears)
		reason = "a gear the engine does not have";
	else if (state.engine.direction < -1 || state.engine.direction > 1)
		reason = "an unknown drive direction";
	else
		return true;
	return false;
}

void CVehicleEngine::CaptureSaveState(VehicleEngineSaveState_t &state) const
{
	state.gearIndex = m_nGearIndex;
	state.rpm = m_flRPM;
	state.boostDelay = m_flBoostDelay;
	state.direction = m_nDirection;
	state.disabled = m_bDisabled;
}

namespace
{
// Bullet builds a wheel's frame from the vehicle's axes with the axle column
// mirrored (the frame of a vehicle facing +y is a reflection); the record
// keeps the frame as a rotation with that column turned over, and a restore
// turns it back. The same turn goes both ways.
btTransform MirrorWheelAxle(const btTransform &transform)
{
	btMatrix3x3 basis = transform.getBasis();
	// Negating one column flips the determinant's sign, so a reflection becomes a rotation, which
	// CSaveRecordReader::Transform demands. Doing it twice gives back the same numbers.
	for (int row = 0; row < 3; ++row)
		basis[row][0] = -basis[row][0];
	return btTransform(basis, transform.getOrigin());
}
} // namespace

// Takes the gear and direction as they are; their ranges are tested in CheckVehicleSaveState,
// which has to come first.
void CVehicleEngine::ApplySaveState(const VehicleEngineSaveState_t &state)
{
	m_nGearIndex = state.gearIndex;
	m_flRPM = state.rpm;
	m_flBoostDelay = state.boostDelay;
	m_nDirection = state.direction;
	m_bDisabled = state.disabled;
}

// Does not set the stamp or bodyId, so these keep what the caller put there.
void CPhysicsVehicleController::CaptureSaveState(VehicleSaveState_t &state) const
{
	state.params = m_Parameters;
	state.controls = m_Controls;
	state.operating = m_Operating;
	state.hasDriver = m_bHasDriver;
	m_pEngine->CaptureSaveState(state.engine);
	const std::vector<int> &hits = m_Raycaster.HitSurfaces();
	// Capped at the wheel count because each hit is stored in a wheel's slot. With 4 wheels and 3
	// hits the count is 3, and the last wheel gets -1. The count is what tells that filler from a
	// -1 that was really in the list.
	state.hitSurfaceCount = static_cast<unsigned int>(std::min(hits.size(), static_cast<size_t>(GetWheelCount())));
	state.wheels.resize(static_cast<size_t>(GetWheelCount()));
	for (int i = 0; i < GetWheelCount(); ++i)
	{
		const btWheelInfo &info = m_pVehicle->getWheelInfo(i);
		VehicleWheelSaveState_t &wheel = state.wheels[static_cast<size_t>(i)];
		wheel.contactNormal = info.m_raycastInfo.m_contactNormalWS;
		wheel.contactPoint = info.m_raycastInfo.m_contactPointWS;
		wheel.suspensionLength = info.m_raycastInfo.m_suspensionLength;
		wheel.hardPoint = info.m_raycastInfo.m_hardPointWS;
		wheel.wheelDirection = info.m_raycastInfo.m_wheelDirectionWS;
		wheel.wheelAxle = info.m_raycastInfo.m_wheelAxleWS;
		wheel.inContact = info.m_raycastInfo.m_isInContact;
		wheel.worldTransform = MirrorWheelAxle(info.m_worldTransform);
		wheel.steering = info.m_steering;
		wheel.rotation = info.m_rotation;
		wheel.deltaRotation = info.m_deltaRotation;
		wheel.engineForce = info.m_engineForce;
		wheel.brake = info.m_brake;
		wheel.frictionSlip = info.m_frictionSlip;
		wheel.clippedInvContactDotSuspension = info.m_clippedInvContactDotSuspension;
		wheel.suspensionRelativeVelocity = info.m_suspensionRelativeVelocity;
		wheel.suspensionForce = info.m_wheelsSuspensionForce;
		wheel.skidInfo = info.m_skidInfo;
		wheel.hitSurface = static_cast<size_t>(i) < hits.size() ? hits[static_cast<size_t>(i)] : -1;
	}
}

// Puts the running state onto a controller that already exists with its wheels. The parameters in
// the record are not applied here, so the controller must have been made from them beforehand.
bool CPhysicsVehicleController::ApplySaveState(const VehicleSaveState_t &state)
{
	// Tested before anything is written, so a refusal leaves the controller as it was.
	if (state.wheels.size() != static_cast<size_t>(GetWheelCount()))
		return false;
	m_Controls = state.controls;
	m_Operating = state.operating;
	m_bHasDriver = state.hasDriver;
	m_pEngine->ApplySaveState(state.engine);
	std::vector<int> hits;
	// Rebuilds the list at its saved length, leaving out the filler of later wheels. The index
	// stays inside the wheels only while hitSurfaceCount is no larger than their number.
	for (unsigned int i = 0; i < state.hitSurfaceCount; ++i)
		hits.push_back(state.wheels[i].hitSurface);
	m_Raycaster.SetHitSurfaces(std::move(hits));
	for (int i = 0; i < GetWheelCount(); ++i)
	{
		btWheelInfo &info = m_pVehicle->getWheelInfo(i);
		const VehicleWheelSaveState_t &wheel = state.wheels[static_cast<size_t>(i)];
		info.m_raycastInfo.m_contactNormalWS = wheel.contactNormal;
		info.m_raycastInfo.m_contactPointWS = wheel.contactPoint;
		info.m_raycastInfo.m_suspensionLength = wheel.suspensionLength;
		info.m_raycastInfo.m_hardPointWS = wheel.hardPoint;
		info.m_raycastInfo.m_wheelDirectionWS = wheel.wheelDirection;
		info.m_raycastInfo.m_wheelAxleWS = wheel.wheelAxle;
		info.m_raycastInfo.m_isInContact = wheel.inContact;
		// The record has no field for this pointer, and one from before the save would mean
		// nothing now. Bullet's ray cast sets it again when the wheel finds ground.
		info.m_raycastInfo.m_groundObject = nullptr;
		// Turns the axle column back, giving Bullet the reflected frame it had at capture.
		info.m_worldTransform = MirrorWheelAxle(wheel.worldTransform);
		info.m_steering = wheel.steering;
		info.m_rotation = wheel.rotation;
		info.m_deltaRotation = wheel.deltaRotation;
		info.m_engineForce = wheel.engineForce;
		info.m_brake = wheel.brake;
		info.m_frictionSlip = wheel.frictionSlip;
		info.m_clippedInvContactDotSuspension = wheel.clippedInvContactDotSuspension;
		info.m_suspensionRelativeVelocity = wheel.suspensionRelativeVelocity;
		info.m_wheelsSuspensionForce = wheel.suspensionForce;
		info.m_skidInfo = wheel.skidInfo;
	}
	// Comes after the loop, once all the wheels hold their restored values.
	PublishWheels();
	return true;
}
