// Bodies to and from their saved state.
#include "qphysics/save/objectrecord.h"

#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"

#include <cmath>

namespace
{
// Metres and metres per second beyond which a saved body is no body of a level.
constexpr float OBJECTRECORD_FARTHEST = 1.0e5f;
constexpr float OBJECTRECORD_FASTEST = 1.0e5f;
// One ceiling serves both the mass and each axis of the inertia.
constexpr float OBJECTRECORD_HEAVIEST = 1.0e9f;

bool ObjectRecordWithin(const btVector3 &value, float most)
{
	// Each axis is tested alone, so the allowed region is a cube with its faces included, not a
	// sphere. A NaN fails its comparison and so counts as outside.
	return std::fabs(value.x()) <= most && std::fabs(value.y()) <= most && std::fabs(value.z()) <= most;
}

bool ObjectRecordShare(float value)
{
	// Both ends are allowed, and a NaN is refused because neither comparison holds.
	return value >= 0.0f && value <= 1.0f;
}
} // namespace

// The tests run in order and the first that fails sets the reason, so only one fault is reported;
// on success the reason is left untouched. The mass centre and placed origin are kept in inches
// and converted before they meet the metre limit, which is about 3.9 million inches. The sleep
// state must lie within Bullet's run from ACTIVE_TAG to DISABLE_SIMULATION.
bool CheckObjectSaveState(const ObjectSaveState_t &state, std::string &reason)
{
	// Written as a negated range so that a NaN mass is refused too. The lower bound of 1 holds for
	// static bodies as well, so a mass of 0 or 0.5 fails.
	if (!(state.mass >= 1.0f && state.mass <= OBJECTRECORD_HEAVIEST))
		reason = "a mass out of range";
	else if (state.inertia.x() < 0.0f || state.inertia.y() < 0.0f || state.inertia.z() < 0.0f ||
			 !ObjectRecordWithin(state.inertia, OBJECTRECORD_HEAVIEST))
		reason = "an inertia out of range";
	else if (!ObjectRecordShare(state.rotInertiaLimit) || !ObjectRecordShare(state.linearDamping) ||
			 !ObjectRecordShare(state.angularDamping) || !ObjectRecordShare(state.hitFraction))
		reason = "a share out of range";
	else if (state.dragCoefficient < 0.0f || state.angularDragCoefficient < 0.0f || state.sphereRadius < 0.0f ||
			 state.shadowMaxSpeed < 0.0f || state.shadowMaxAngularSpeed < 0.0f || state.deactivationTime < 0.0f)
		reason = "a negative size or speed";
	else if (state.activationState < ACTIVE_TAG || state.activationState > DISABLE_SIMULATION)
		reason = "an unknown sleep state";
	else if (!ObjectRecordWithin(state.worldTransform.getOrigin(), OBJECTRECORD_FARTHEST) ||
			 !ObjectRecordWithin(state.interpolationTransform.getOrigin(), OBJECTRECORD_FARTHEST) ||
			 !ObjectRecordWithin(state.placedTransform.getOrigin(), OBJECTRECORD_FARTHEST) ||
			 !ObjectRecordWithin(InchesToMetres(state.massCenter), OBJECTRECORD_FARTHEST) ||
			 !ObjectRecordWithin(InchesToMetres(state.placedOrigin), OBJECTRECORD_FARTHEST))
		reason = "a place out of range";
	else if (!ObjectRecordWithin(state.linearVelocity, OBJECTRECORD_FASTEST) ||
			 !ObjectRecordWithin(state.angularVelocity, OBJECTRECORD_FASTEST) ||
			 !ObjectRecordWithin(state.interpolationLinearVelocity, OBJECTRECORD_FASTEST) ||
			 !ObjectRecordWithin(state.interpolationAngularVelocity, OBJECTRECORD_FASTEST))
		reason = "a speed out of range";
	else
		return true;
	// Reached only after one of the branches above has set the reason.
	return false;
}

// Copies the object's own members and then the live values of its Bullet body. The stamp, touches,
// contact cache and fluid ids are not set here; WriteObjectRecord adds them.
void CPhysicsObject::CaptureSaveState(ObjectSaveState_t &state) const
{
	state.isStatic = m_bStatic;
	state.name = m_Name;
	const std::vector<CPhysCollide::Piece> &pieces = m_Collide.Pieces();
	// Only a shape made of exactly one sphere counts as a ball. Anything else, including two
	// joined spheres, saves a radius of 0.
	const bool bBall = pieces.size() == 1 && pieces.front().m_eKind == CPhysCollide::PieceKind::Sphere;
	state.sphereRadius = bBall ? pieces.front().m_flRadius : 0.0f;
	state.massCenter = m_vecMassCenter;
	state.mass = m_flMass;
	state.inertia = m_Inertia;
	state.rotInertiaLimit = m_flRotInertiaLimit;
	state.dragCoefficient = m_flDragCoefficient;
	state.angularDragCoefficient = m_flAngularDragCoefficient;
	state.gameFlags = m_nGameFlags;
	state.gameIndex = m_nGameIndex;
	state.callbackFlags = m_nCallbackFlags;
	state.contents = m_nContents;
	state.materialIndex = m_nMaterialIndex;
	state.collisionsEnabled = m_bCollisionsEnabled;
	state.motionEnabled = m_bMotionEnabled;
	state.gravityEnabled = m_bGravityEnabled;
	state.heldAsleep = m_bHeldAsleep;
	state.shadow = m_bShadow;
	state.shadowAllowsMovement = m_bShadowAllowsMovement;
	state.shadowAllowsRotation = m_bShadowAllowsRotation;
	state.shadowMaxSpeed = m_flShadowMaxSpeed;
	state.shadowMaxAngularSpeed = m_flShadowMaxAngularSpeed;
	state.filterRechecks = m_nFilterRechecks;
	state.placedTransform = m_PlacedTransform;
	state.placedOrigin = m_vecPlacedOrigin;
	state.placedAngles = m_angPlacedAngles;
	state.worldTransform = m_pBody->getWorldTransform();
	// Bullet keeps this pose apart from the world transform and works out the drawn pose between
	// fixed steps from it, so both are saved along with both sets of velocities.
	state.interpolationTransform = m_pBody->getInterpolationWorldTransform();
	state.linearVelocity = m_pBody->getLinearVelocity();
	state.angularVelocity = m_pBody->getAngularVelocity();
	state.interpolationLinearVelocity = m_pBody->getInterpolationLinearVelocity();
	state.interpolationAngularVelocity = m_pBody->getInterpolationAngularVelocity();
	state.activationState = m_pBody->getActivationState();
	state.deactivationTime = m_pBody->getDeactivationTime();
	state.hitFraction = m_pBody->getHitFraction();
	state.linearDamping = m_pBody->getLinearDamping();
	state.angularDamping = m_pBody->getAngularDamping();
}

// Checks nothing itself, so the state should have passed CheckObjectSaveState. The name, mass,
// mass centre, sphere radius, material and collision switch are not set here, so the object must
// already have them.
void CPhysicsObject::ApplySaveState(const ObjectSaveState_t &state)
{
	m_Inertia = state.inertia;
	m_flAngularDragCoefficient = state.angularDragCoefficient;
	m_nGameFlags = state.gameFlags;
	m_nGameIndex = state.gameIndex;
	m_nCallbackFlags = state.callbackFlags;
	m_nContents = state.contents;
	m_bMotionEnabled = state.motionEnabled;
	m_bGravityEnabled = state.gravityEnabled;
	// Only the gravity bit is replaced and the body's other flags are kept. The bit means gravity
	// is off, so it is set when gravityEnabled is false.
	const int otherFlags = m_pBody->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
	m_pBody->setFlags(state.gravityEnabled ? otherFlags : otherFlags | BT_DISABLE_WORLD_GRAVITY);
	m_bShadow = state.shadow;
	m_bShadowAllowsMovement = state.shadowAllowsMovement;
	m_bShadowAllowsRotation = state.shadowAllowsRotation;
	m_flShadowMaxSpeed = state.shadowMaxSpeed;
	m_flShadowMaxAngularSpeed = state.shadowMaxAngularSpeed;
	m_nFilterRechecks = state.filterRechecks;
	// Runs once the motion, gravity and shadow members hold their saved values, and before the
	// saved motion, so any change it makes to velocity or sleep is overwritten.
	ApplyBodyKind();
	ApplySavedMotion(state);
}

void CPhysicsObject::ApplySavedMotion(const ObjectSaveState_t &state)
{
	m_bHeldAsleep = state.heldAsleep;
	NotePlacement(state.placedTransform, state.placedOrigin, state.placedAngles);
	m_pBody->setWorldTransform(state.worldTransform);
	// The inertia tensor in world space depends on the body's rotation, so it is worked out again
	// only after the saved transform is in place.
	m_pBody->updateInertiaTensor();
	// Setting the world transform does not move the interpolation pose, which would otherwise stay
	// at the old place.
	m_pBody->setInterpolationWorldTransform(state.interpolationTransform);
	m_pBody->setLinearVelocity(state.linearVelocity);
	m_pBody->setAngularVelocity(state.angularVelocity);
	m_pBody->setInterpolationLinearVelocity(state.interpolationLinearVelocity);
	m_pBody->setInterpolationAngularVelocity(state.interpolationAngularVelocity);
	// Forced, because the ordinary setter would leave a body in DISABLE_DEACTIVATION or
	// DISABLE_SIMULATION as it was.
	m_pBody->forceActivationState(state.activationState);
	m_pBody->setDeactivationTime(state.deactivationTime);
	m_pBody->setHitFraction(state.hitFraction);
	// Bullet clamps damping to 0 through 1, the range CheckObjectSaveState demands, so a checked
	// state comes back unchanged.
	m_pBody->setDamping(state.linearDamping, state.angularDamping);
}
