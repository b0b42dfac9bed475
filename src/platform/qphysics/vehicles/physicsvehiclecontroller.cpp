/*
 * Runs a btRaycastVehicle from the game's controls and publishes the result. Step only stores the
 * controls; updateAction, called in each substep, turns them into engine force, steering and
 * brakes, lets Bullet cast the wheel rays and move the body, limits the body and then copies the
 * state the game reads. BuildWheels makes the Bullet vehicle anew at construction and whenever the
 * parameters change. Bullet's side is in metres and the game's in inches, so values are converted
 * where they cross. ForgetBody leaves a null body, which the wheel reads and the substep test for
 * before doing anything else.
 */
#include "qphysics/vehicles/physicsvehiclecontroller.h"

#include "ostrum0/dbg.h"
#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "qphysics/vehicles/vehiclelayout.h"

#include <BulletDynamics/Dynamics/btDynamicsWorld.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The script's steering speeds are compared in miles per hour while Bullet's velocity is in metres
// per second: 8.9408 m/s is 20 mph.
constexpr float VEHICLE_METRES_PER_SECOND_PER_MPH = 0.44704f;
constexpr float VEHICLE_DEGREES_TO_RADIANS = 3.14159265f / 180.0f;
// The share of critical damping a suspension damping of 1 gives.
constexpr float VEHICLE_DAMPING_SCALE = 0.6f;
// A suspension without a force limit.
constexpr float VEHICLE_UNLIMITED_SPRING_FORCE = 1.0e9f;
// The share of the vehicle's weight that slows it while it rolls free.
constexpr float VEHICLE_ROLLING_RESISTANCE = 0.02f;
// A wheel on the ground whose grip falls under this share of its load slides.
constexpr float VEHICLE_SKID_GRIP = 0.8f;

// A NaN or infinity would pass through the engine and the brakes into the body's velocity, so Step
// tests for it before it stores anything.
bool VehicleControlsFinite(const vehiclecontrols_t &controls)
{
	return std::isfinite(controls.throttle) && std::isfinite(controls.steering) && std::isfinite(controls.brake) &&
		   std::isfinite(controls.boost);
}

bool VehicleControlsIdle(const vehiclecontrols_t &controls)
{
	return controls.throttle == 0.0f && controls.steering == 0.0f && controls.brake == 0.0f &&
		   controls.boost == 0.0f && !controls.handbrake;
}

// Where the wheel's ray meets the ground, if it does.
bool ReadViewContact(const VehicleWheelView_t &wheel, Vector &contact)
{
	// In the air contact is left as it was, so callers must go by the result.
	if (!wheel.inContact)
		return false;
	contact = Vector(MetresToInchesScalar(wheel.contact[0]), MetresToInchesScalar(wheel.contact[1]),
					 MetresToInchesScalar(wheel.contact[2]));
	return true;
}

float VehicleSurfaceFriction(int surface)
{
	// The friction of 1 stands if the lookup writes none. A negative index is looked up as surface
	// 0, and a negative friction becomes 0, which keeps the square root in ApplyBrakes defined.
	float friction = 1.0f;
	PhysicsSurfaceProps().GetPhysicsProperties(std::max(surface, 0), nullptr, nullptr, &friction, nullptr);
	return std::max(friction, 0.0f);
}
} // namespace

CPhysicsVehicleController::CPhysicsVehicleController(btDynamicsWorld &world, CPhysicsObject *pBody,
													 const physvehicledesc_t &parameters, IPhysicsGameTrace *pGameTrace)
	: m_World(world), m_pBody(pBody), m_Parameters(parameters), m_Raycaster(world, pGameTrace)
{
	m_Raycaster.SetBody(pBody);
	m_pEngine = std::make_unique<CVehicleEngine>(m_Parameters);
	BuildWheels();
	m_pBody->Wake();
}

void CPhysicsVehicleController::BuildWheels()
{
	btRaycastVehicle::btVehicleTuning tuning;
	m_pVehicle = std::make_unique<btRaycastVehicle>(tuning, m_pBody->Body(), &m_Raycaster);
	// The game's vehicles face their model's +y: right is +x (the axle points
	// there), up +z, forward +y.
	m_pVehicle->setCoordinateSystem(0, 2, 1);
	m_WheelAxles.clear();
	m_DriveShares = VehicleDriveShares(m_Parameters);
	m_BrakeShares = VehicleBrakeShares(m_Parameters);
	// Bullet places a body's origin at its centre of mass, so the wheel positions have to be taken
	// relative to it. A ray starting at height 10 with the mass centre at 4 is attached 6 inches
	// above the origin.
	const Vector massCentre = m_pBody->GetMassCenterLocalSpace();
	const float weight = m_pBody->GetMass() * m_World.getGravity().length();
	for (const VehicleWheelLayout_t &wheel : LayOutVehicleWheels(m_Parameters))
	{
		const physvehiclesuspension_t &suspension = m_Parameters.axles[wheel.axle].suspension;
		// Damping grows with the square root of the stiffness, so one script value damps soft and
		// stiff springs to the same relative degree. A springConstant of 100 and a springDamping
		// of 0.5 give 0.6 * 10 * 0.5 = 3.
		const float criticalDamping = VEHICLE_DAMPING_SCALE * std::sqrt(suspension.springConstant);
		tuning.m_suspensionStiffness = suspension.springConstant;
		tuning.m_suspensionDamping = suspension.springDamping * criticalDamping;
		tuning.m_suspensionCompression = suspension.springDampingCompression * criticalDamping;
		// Bullet takes this one length in centimetres, but the rest length given to addWheel in
		// metres. A travel of 10 inches is 25.4 here and 0.254 there.
		tuning.m_maxSuspensionTravelCm = wheel.travel * 2.54f;
		// Only a starting value: ApplyBrakes sets each wheel's grip from the surfaces in every
		// substep.
		tuning.m_frictionSlip = 1.0f;
		// maxBodyForce is a multiple of the vehicle's weight. With a mass of 1000 and a gravity of
		// 10, a value of 2 limits the spring to 20000; 0 or less means no limit.
		tuning.m_maxSuspensionForce =
			suspension.maxBodyForce > 0.0f ? suspension.maxBodyForce * weight : VEHICLE_UNLIMITED_SPRING_FORCE;
		m_pVehicle->addWheel(InchesToMetres(wheel.rayStart - massCentre), btVector3(0, 0, -1), btVector3(1, 0, 0),
							 wheel.travel * METRES_PER_INCH, wheel.radius * METRES_PER_INCH, tuning, wheel.axle == 0);
		// Pushed in step with addWheel, so that Bullet's wheel index also finds the wheel's axle
		// here.
		m_WheelAxles.push_back(wheel.axle);
	}
	m_pVehicle->resetSuspension();
	for (int i = 0; i < m_pVehicle->getNumWheels(); ++i)
	{
		// This computes the wheel's hard point in the world from the body's position, so it has to
		// come before the contact point is copied from it below.
		m_pVehicle->updateWheelTransform(i, false);
		// What Bullet first fills in a step: a vehicle saved before its first
		// step saves these, not whatever the new wheel held.
		btWheelInfo &info = m_pVehicle->getWheelInfo(i);
		info.m_raycastInfo.m_contactPointWS = info.m_raycastInfo.m_hardPointWS;
		info.m_wheelsSuspensionForce = 0.0f;
		info.m_skidInfo = 1.0f;
	}
	// The count must be set before PublishWheels, which loops up to it, and must not exceed the
	// size of m_WheelViews.
	m_nWheelCount = m_pVehicle->getNumWheels();
	PublishWheels();
}

void CPhysicsVehicleController::PublishWheels()
{
	for (int i = 0; i < m_nWheelCount; ++i)
		m_WheelViews[i] = ViewVehicleWheel(m_pVehicle->m_wheelInfo[i]);
}

void CPhysicsVehicleController::Step(float, const vehiclecontrols_t &controls)
{
	// Refused controls change nothing, so the last accepted ones stay in force.
	if (!VehicleControlsFinite(controls))
	{
		Warning("qphysics: non-finite vehicle controls are refused\n");
		return;
	}
	m_Controls = controls;
	// updateAction skips a sleeping body, so without this the new controls would have no effect.
	// Idle controls do not wake it, which lets a parked vehicle fall asleep.
	if (m_pBody && !VehicleControlsIdle(controls))
		m_pBody->Wake();
}

bool CPhysicsVehicleController::SetParameters(const physvehicledesc_t &parameters)
{
	// Checked before anything is changed, so that a refusal leaves the running vehicle as it was.
	const std::string fault = VehicleParametersFault(parameters);
	if (!fault.empty())
	{
		Warning("qphysics: vehicle parameters refused: %s\n", fault.c_str());
		return false;
	}
	if (!m_pBody)
		return false;
	// The engine is replaced below, and of its state only this flag is carried over. The wheels
	// are new as well, while m_Controls stays and acts on them in the next substep.
	const bool bDisabled = m_pEngine->IsDisabled();
	m_Parameters = parameters;
	m_pEngine = std::make_unique<CVehicleEngine>(m_Parameters);
	m_pEngine->SetDisabled(bDisabled);
	BuildWheels();
	return true;
}

IPhysicsObject *CPhysicsVehicleController::GetBody()
{
	return m_pBody;
}

bool CPhysicsVehicleController::GetWheelPlacement(int index, Vector *pOrigin, QAngle *pAngles) const
{
	if (!m_pBody || index < 0 || index >= GetWheelCount())
		return false;
	Vector origin;
	QAngle angles;
	// Read from Bullet's own wheel transform, since a full orientation is wanted here; the other
	// wheel reads use the views.
	TransformToPlacement(m_pVehicle->getWheelInfo(index).m_worldTransform, &origin, &angles);
	if (pOrigin)
		*pOrigin = origin;
	if (pAngles)
		*pAngles = angles;
	return true;
}

bool CPhysicsVehicleController::GetWheelCentreAndRoll(int index, Vector *pOrigin, float *pRoll) const
{
	if (!m_pBody || index < 0 || index >= GetWheelCount())
		return false;
	Vector origin;
	float roll = 0.0f;
	ReadWheelCentresAndRolls(index, 1, &origin, &roll);
	if (pOrigin)
		*pOrigin = origin;
	if (pRoll)
		*pRoll = roll;
	return true;
}

unsigned int CPhysicsVehicleController::GetWheelCentresAndRolls(Vector *pOrigins, float *pRolls, int count) const
{
	if (!m_pBody)
		return 0;
	// A count of 0 or less makes the loop and the mask empty. Otherwise both arrays must have room
	// for that many wheels, as neither pointer is tested.
	const int wheels = std::min({count, GetWheelCount(), PHYSVEHICLE_MASK_WHEELS});
	for (int first = 0; first < wheels; first += UNITS_ROLLS_PER_CALL)
	{
		const int read = std::min(wheels - first, UNITS_ROLLS_PER_CALL);
		ReadWheelCentresAndRolls(first, read, pOrigins + first, pRolls + first);
	}
	// One bit for each wheel read: 4 wheels give 15. The shift is done in 64 bits because shifting
	// a 32-bit value by 32 would be undefined.
	return wheels > 0 ? static_cast<unsigned int>((uint64_t{1} << wheels) - 1u) : 0u;
}

void CPhysicsVehicleController::ReadWheelCentresAndRolls(int first, int count, Vector *pOrigins, float *pRolls) const
{
	const VehicleWheelView_t *pWheels = &m_WheelViews[first];
	// The array sets the limit on count: callers pass at most UNITS_ROLLS_PER_CALL wheels at a
	// time. It points into the views instead of copying them.
	const RollBasis_t *bases[UNITS_ROLLS_PER_CALL];
	// Each centre's x and y are converted together, each as MetresToInchesScalar converts it.
	typedef double VehicleDouble2 __attribute__((vector_size(16)));
	for (int i = 0; i < count; ++i)
	{
		bases[i] = &pWheels[i].roll;
		const float *pCentre = pWheels[i].centre;
		const VehicleDouble2 xy = VehicleDouble2{pCentre[0], pCentre[1]} * UNITS_INCHES_PER_METRE;
		pOrigins[i] = Vector(static_cast<float>(xy[0]), static_cast<float>(xy[1]), MetresToInchesScalar(pCentre[2]));
	}
	RollBasesToRolls(bases, pRolls, count);
}

bool CPhysicsVehicleController::GetWheelContact(int index, Vector *pContact, int *pSurfaceProps) const
{
	if (!m_pBody || index < 0 || index >= GetWheelCount())
		return false;
	Vector contact;
	if (!ReadWheelContact(index, contact))
		return false;
	if (pContact)
		*pContact = contact;
	if (pSurfaceProps)
		*pSurfaceProps = m_Raycaster.HitSurface(index);
	return true;
}

unsigned int CPhysicsVehicleController::GetWheelContacts(Vector *pContacts, int count) const
{
	if (!m_pBody)
		return 0;
	const int wheels = std::min({count, GetWheelCount(), PHYSVEHICLE_MASK_WHEELS});
	unsigned int touching = 0;
	for (int wheel = 0; wheel < wheels; ++wheel)
	{
		// Entries of wheels in the air are not written, so the caller must go by the mask. Wheels
		// 0 and 3 on the ground give 1 + 8 = 9.
		if (ReadViewContact(m_WheelViews[wheel], pContacts[wheel]))
			touching |= 1u << wheel;
	}
	return touching;
}

bool CPhysicsVehicleController::ReadWheelContact(int index, Vector &contact) const
{
	return ReadViewContact(m_WheelViews[index], contact);
}

void CPhysicsVehicleController::DriverEntered()
{
	m_bHasDriver = true;
	if (!m_pBody || !m_pBody->IsSimulated())
		return;
	m_pBody->Wake();
	// Bullet does not put a body in this state to sleep, so the vehicle stays active under a
	// driver who touches nothing.
	m_pBody->Body()->setActivationState(DISABLE_DEACTIVATION);
}

void CPhysicsVehicleController::DriverLeft()
{
	m_bHasDriver = false;
	// setActivationState does not leave DISABLE_DEACTIVATION, so the state has to be forced. Other
	// states are left alone.
	if (m_pBody && m_pBody->Body()->getActivationState() == DISABLE_DEACTIVATION)
		m_pBody->Body()->forceActivationState(ACTIVE_TAG);
}

bool CPhysicsVehicleController::Involves(const IPhysicsObject *pObject) const
{
	// The null test matters after ForgetBody, when a null object would otherwise equal the null
	// body.
	return pObject && pObject == m_pBody;
}

float CPhysicsVehicleController::ForwardSpeed() const
{
	const btRigidBody &body = *m_pBody->Body();
	// Column 1 of the basis is the body's +y axis in the world, its forward direction. The result
	// is negative in reverse.
	return body.getLinearVelocity().dot(body.getWorldTransform().getBasis().getColumn(1));
}

bool CPhysicsVehicleController::IsRearAxle(int axle) const
{
	// A vehicle with a single axle counts it as the rear one, so the handbrake still has wheels to
	// lock.
	return axle > 0 || m_Parameters.axleCount == 1;
}

void CPhysicsVehicleController::updateAction(btCollisionWorld *, btScalar deltaTime)
{
	if (!m_pBody || !m_pBody->IsSimulated() || !m_pBody->Body()->isActive())
		return;
	// The order matters: forces, steering and brakes must be set before updateVehicle uses them,
	// and the limits come after it so that they see the velocity the wheels produced. The speed is
	// measured again at the end to publish the new one.
	ApplyControls(ForwardSpeed(), deltaTime);
	m_Raycaster.BeginPass();
	m_pVehicle->updateVehicle(deltaTime);
	ApplyBodyLimits(deltaTime);
	PublishStepState(ForwardSpeed());
}

void CPhysicsVehicleController::ApplyControls(float speed, float deltaTime)
{
	// The engine is called even while braking, so it still gets its time step; only its force is
	// dropped afterwards.
	float drive = m_pEngine->Drive(m_Controls.throttle, m_Controls.boost > 0.0f, speed, deltaTime);
	if (m_Controls.brake > 0.0f || m_Controls.handbrake)
		drive = 0.0f;
	const physvehiclesteering_t &steering = m_Parameters.steering;
	const float mph = std::fabs(speed) / VEHICLE_METRES_PER_SECOND_PER_MPH;
	const float span = steering.speedFast - steering.speedSlow;
	// 0 at speedSlow and 1 at speedFast. With speeds of 10 and 50, 30 mph gives 0.5, and angles of
	// 40 and 10 degrees then give 25. Without a positive span the angle switches at speedSlow,
	// which also avoids a division by zero.
	const float fastness =
		span > 0.0f ? std::clamp((mph - steering.speedSlow) / span, 0.0f, 1.0f) : (mph > steering.speedSlow ? 1.0f : 0.0f);
	const float degrees = steering.degreesSlow + (steering.degreesFast - steering.degreesSlow) * fastness;
	// Bullet turns a wheel to the left for a positive angle; the controls steer right for positive.
	const float steerAngle = -std::clamp(m_Controls.steering, -1.0f, 1.0f) * degrees * VEHICLE_DEGREES_TO_RADIANS;
	const float gravity = m_World.getGravity().length();
	const float perAxle = static_cast<float>(m_Parameters.wheelsPerAxle);
	for (int i = 0; i < m_pVehicle->getNumWheels(); ++i)
	{
		const int axle = m_WheelAxles[i];
		m_pVehicle->applyEngineForce(drive * m_DriveShares[axle] / perAxle, i);
		m_pVehicle->setSteeringValue(axle == 0 ? steerAngle : 0.0f, i);
		ApplyBrakes(i, axle, gravity, deltaTime);
	}
}

void CPhysicsVehicleController::ApplyBrakes(int wheel, int axle, float gravity, float deltaTime)
{
	const physvehiclewheel_t &tyre = m_Parameters.axles[axle].wheel;
	const float perAxle = static_cast<float>(m_Parameters.wheelsPerAxle);
	const float wheelCount = static_cast<float>(m_pVehicle->getNumWheels());
	// Bullet's brake is the largest impulse a substep's rolling friction may take.
	const float fullStop = m_pBody->GetMass() * gravity * deltaTime;
	const float brake = std::clamp(m_Controls.brake, 0.0f, 1.0f);
	// With a mass of 1000, a gravity of 10 and a substep of 0.01, fullStop is 100. Half brake, an
	// axle share of 0.5 and two wheels per axle give 12.5 a wheel; a locked wheel gets at least
	// 50.
	float impulse = brake * fullStop * m_BrakeShares[axle] / perAxle;
	const bool bLocked = m_Controls.handbrake && IsRearAxle(axle);
	if (bLocked)
		impulse = std::max(impulse, fullStop / perAxle);
	// Rolling resistance acts only with no brake impulse and no throttle, so it does not work
	// against the engine. For a fullStop of 100 and four wheels it is 0.5 a wheel.
	if (impulse <= 0.0f && m_Controls.throttle == 0.0f)
		impulse = VEHICLE_ROLLING_RESISTANCE * fullStop / wheelCount;
	m_pVehicle->setBrake(impulse, wheel);
	const int tyreSurface = bLocked ? tyre.skidSurfaceIndex : (brake > 0.0f ? tyre.brakeSurfaceIndex : tyre.surfaceIndex);
	// The geometric mean of both frictions: 0.9 for the tyre and 0.4 for the ground give 0.6. The
	// rays of this substep are not cast yet, so the ground is the one last hit.
	const float grip = std::sqrt(VehicleSurfaceFriction(tyreSurface) * VehicleSurfaceFriction(m_Raycaster.HitSurface(wheel)));
	m_pVehicle->getWheelInfo(wheel).m_frictionSlip = grip;
}

void CPhysicsVehicleController::ApplyBodyLimits(float deltaTime)
{
	btRigidBody &body = *m_pBody->Body();
	bool bOnGround = false;
	for (int i = 0; i < m_pVehicle->getNumWheels(); ++i)
		bOnGround = bOnGround || m_pVehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
	// The extra pull is a share of gravity and acts only while a wheel touches the ground: 0.5
	// adds half the weight again.
	if (bOnGround && m_Parameters.body.addGravity > 0.0f)
		body.applyCentralImpulse(m_World.getGravity() * (m_Parameters.body.addGravity * m_pBody->GetMass() * deltaTime));
	const btScalar maxTurn = m_Parameters.body.maxAngularVelocity * VEHICLE_DEGREES_TO_RADIANS;
	const btVector3 turn = body.getAngularVelocity();
	// Scaling the whole vector keeps the axis of the turn: at 180 degrees a second with a limit of
	// 90, each component is halved.
	if (turn.length() > maxTurn)
		body.setAngularVelocity(turn * (maxTurn / turn.length()));
}

void CPhysicsVehicleController::PublishStepState(float speed)
{
	m_Operating.speed = speed * INCHES_PER_METRE;
	m_pEngine->FillOperatingState(m_Operating);
	// Cleared in every substep, then set again if even one wheel on the ground slides. Wheels in
	// the air do not count.
	m_Operating.isSkidding = false;
	// The views are copied in this walk over the wheels, while their records are in cache.
	for (int i = 0; i < m_nWheelCount; ++i)
	{
		const btWheelInfo &wheel = m_pVehicle->getWheelInfo(i);
		m_WheelViews[i] = ViewVehicleWheel(wheel);
		if (wheel.m_raycastInfo.m_isInContact && wheel.m_skidInfo < VEHICLE_SKID_GRIP)
			m_Operating.isSkidding = true;
	}
}
