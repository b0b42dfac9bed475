/*
 * Keeps a Bullet rigid body in step with the state the game sets on it, converting units and the
 * mass centre's offset on the way in and out. When motion is switched or a shadow begins or ends,
 * ApplyBodyKind rewrites the flags, activation and mass before the environment refreshes the
 * object. Placements pass through BodyTransformOf and NotePlacement, so that ModelPlacement can
 * hand the given numbers back. Velocity changes land at once, or wait in the substep sums until
 * LandSubstepAcceleration adds them.
 */
#include "qphysics/objects/physicsobject.h"

#include "ostrum0/dbg.h"
#include "ostrum1/text/numberconvert.h"
#include "qphysics/collision/collisionshape.h"
#include "qphysics/controllers/physicsshadowcontroller.h"
#include "qphysics/environment/physicsenvironment.h"
#include "qphysics/environment/units.h"
#include "qphysics/objects/frictionsnapshot.h"
#include "qphysics/objects/hingedmode.h"
#include "qphysics/surfaces/contactsurfaces.h"

#include <algorithm>
#include <cmath>

namespace
{
// Water's density over cubic inches: the mass of a body made without one.
constexpr float KG_PER_CUBIC_INCH = 1000.0f * 0.0254f * 0.0254f * 0.0254f;
// Kilograms. The floor keeps the divisions by m_flMass finite, and keeps a simulated body from
// getting zero mass, which Bullet reads as static.
constexpr float MIN_MASS = 1.0f;
constexpr float SQUARE_METRES_PER_SQUARE_INCH = METRES_PER_INCH * METRES_PER_INCH;
// A moment of inertia (kg x m^2) at or above this means the body does not turn
// about that axis: its inverse is zero, never a value too small for the solver.
constexpr btScalar UNTURNABLE_INERTIA = 1.0e15f;

// Infinity and NaN count as unturnable too. NaN needs the finite test, because comparing it with
// the limit gives false.
bool IsUnturnableInertia(btScalar inertia)
{
	return !std::isfinite(inertia) || inertia >= UNTURNABLE_INERTIA;
}

// Used for damping, a share of speed lost per second: 1.5 becomes 1 and -0.2 becomes 0.
float ClampedShare(float value)
{
	return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

CPhysicsObject::CPhysicsObject(CPhysicsEnvironment &environment, const CPhysCollide &collide, const Vector &origin,
							   const QAngle &angles, const physobjectdesc_t &params, bool isStatic)
	: m_Environment(environment), m_Collide(collide), m_bStatic(isStatic)
{
	// Set before the shape is built and before BodyTransformOf runs, since both work from the mass
	// centre.
	m_vecMassCenter = params.massCenterOverride ? *params.massCenterOverride : collide.MassCenter();
	Vector mins, maxs;
	m_Collide.GetBounds(mins, maxs);
	m_vecDragSize = (maxs - mins) * METRES_PER_INCH;
	m_pShape = std::make_unique<CCollisionShape>(m_Collide, m_vecMassCenter);
	m_Name = params.pName ? params.pName : "";
	m_pGameData = params.pGameData;
	m_bCollisionsEnabled = params.enableCollisions;
	m_flRotInertiaLimit = params.rotInertiaLimit;
	m_flDragCoefficient = m_flAngularDragCoefficient = params.dragCoefficient;
	m_nMaterialIndex = params.materialIndex;
	const float volume = params.volume > 0.0f ? params.volume : collide.Volume();
	// A volume of 1000 cubic inches without a given mass makes about 16.4 kg; 10 cubic inches
	// would make 0.16 kg and is raised to 1.
	m_flMass = std::max(params.mass > 0.0f ? params.mass : volume * KG_PER_CUBIC_INCH, MIN_MASS);

	// The body begins with zero mass, as a static one; ApplyBodyKind below gives it its real mass
	// and kind.
	btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_pShape->Shape());
	info.m_startWorldTransform = BodyTransformOf(origin, angles);
	NotePlacement(info.m_startWorldTransform, origin, angles);
	m_pBody = std::make_unique<btRigidBody>(info);
	m_pBody->setUserPointer(this);
	// Bullet calls its contact-added callback only for contacts where a body carries this flag, so
	// a model whose pieces name their own surfaces needs it.
	if (CollideNamesPieceSurfaces(m_Collide))
		m_pBody->setCollisionFlags(m_pBody->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
	// Kept per kilogram: UpdateMassProperties multiplies it by the mass, so a change of mass needs
	// no new inertia.
	m_Inertia = m_pShape->UnitInertia();
	m_Inertia *= std::max(params.inertia, 0.0f);
	m_pBody->setDamping(ClampedShare(params.damping), ClampedShare(params.rotdamping));
	SetMaterialIndex(m_nMaterialIndex);
	ApplyBodyKind();
	if (IsSimulated())
		m_pBody->setActivationState(ISLAND_SLEEPING);
}

CPhysicsObject::~CPhysicsObject()
{
	// The joint refers to m_pBody, so it has to be out of the environment before the members are
	// destroyed.
	LeaveHingedMode();
}

bool CPhysicsObject::IsActive() const
{
	if (!IsMoveable())
		return false;
	// Bullet never puts a shadow to sleep (see ApplyBodyKind), so its activity is read from the
	// change of place NoteShadowMotion recorded.
	return IsSimulated() ? !IsAsleep() : m_bShadowMoved;
}

void CPhysicsObject::NoteShadowMotion()
{
	const btTransform &place = m_pBody->getWorldTransform();
	// The comparison is exact, and the stored place is replaced right after it, so a second call
	// in the same substep would report no motion.
	m_bShadowMoved = !(place.getOrigin() == m_LastShadowPlace.getOrigin() &&
					   place.getBasis() == m_LastShadowPlace.getBasis());
	m_LastShadowPlace = place;
}

bool CPhysicsObject::IsMoveable() const
{
	if (m_bStatic || !m_bMotionEnabled)
		return false;
	// A shadow that may neither move nor turn is not moveable, though Bullet still holds it as a
	// kinematic body.
	return !m_bShadow || m_bShadowAllowsMovement || m_bShadowAllowsRotation;
}

bool CPhysicsObject::IsAsleep() const
{
	// Wake and Sleep do not touch Bullet for a body it does not simulate, so the flag answers
	// there. A simulated body can be put to sleep by Bullet itself, so there Bullet's state
	// decides.
	if (!IsSimulated())
		return m_bHeldAsleep;
	return m_pBody->getActivationState() == ISLAND_SLEEPING;
}

void CPhysicsObject::Wake()
{
	m_bHeldAsleep = false;
	// Activating also sets Bullet's deactivation time back to zero, so the body starts its count
	// towards sleep afresh.
	if (IsSimulated())
		m_pBody->activate(true);
	m_Environment.NoteStirred(this);
}

void CPhysicsObject::Sleep()
{
	m_bHeldAsleep = true;
	if (IsSimulated())
		m_pBody->setActivationState(ISLAND_SLEEPING);
}

void CPhysicsObject::ApplyBodyKind()
{
	int flags = m_pBody->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
	// A shadow is not simulated either, so it must be tested first or it would never get the
	// kinematic flag. A static body stays static even when SetShadow was called on it.
	if (m_bShadow && !m_bStatic)
		flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
	else if (!IsSimulated())
		flags |= btCollisionObject::CF_STATIC_OBJECT;
	m_pBody->setCollisionFlags(flags);
	// Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so a body that stops being
	// a shadow needs the forced call, or it could never sleep again.
	if (m_bShadow && !m_bStatic)
		m_pBody->setActivationState(DISABLE_DEACTIVATION);
	else if (m_pBody->getActivationState() == DISABLE_DEACTIVATION)
		m_pBody->forceActivationState(ACTIVE_TAG);
	UpdateMassProperties();
	// Without this a body that is held in mid-flight would go on reporting its old speed. The
	// speed does not come back when motion is switched on again.
	if (!IsSimulated())
	{
		m_pBody->setLinearVelocity(btVector3(0, 0, 0));
		m_pBody->setAngularVelocity(btVector3(0, 0, 0));
	}
}

void CPhysicsObject::UpdateMassProperties()
{
	if (!IsSimulated())
	{
		m_pBody->setMassProps(0.0f, btVector3(0, 0, 0));
		m_pBody->updateInertiaTensor();
		return;
	}
	btVector3 inertia = m_Inertia * m_flMass;
	btScalar largest = 0.0f;
	// Unturnable axes are left out of the largest value; otherwise one huge axis would raise the
	// floor so far that the other axes hardly turned.
	for (int axis = 0; axis < 3; ++axis)
	{
		if (!IsUnturnableInertia(inertia[axis]))
			largest = std::max(largest, inertia[axis]);
	}
	// No turnable axis may fall below this share of the largest one. With inertias 10, 2 and 0.1
	// and a limit of 0.05 the floor is 0.5, so 0.1 becomes 0.5.
	const btScalar floor = largest * std::max(m_flRotInertiaLimit, 0.0f);
	// Bullet gives an axis of zero inertia a zero inverse: no turning about it.
	for (int axis = 0; axis < 3; ++axis)
	{
		// The tiny minimum keeps a turnable axis of zero inertia from being taken for a locked
		// one.
		inertia[axis] = IsUnturnableInertia(inertia[axis]) ? btScalar(0)
															: std::max(inertia[axis], std::max(floor, btScalar(1e-6f)));
	}
	m_pBody->setMassProps(m_flMass, inertia);
	// Bullet's setMassProps changes only the inverse inertia in the body's axes; the world-space
	// tensor the solver uses has to be worked out again.
	m_pBody->updateInertiaTensor();
	// Bullet's setMassProps recomputes the gravity force from the stored acceleration, so a body
	// with gravity off has it set to zero again.
	if (!m_bGravityEnabled)
		m_pBody->setGravity(btVector3(0, 0, 0));
}

void CPhysicsObject::SetMass(float mass)
{
	if (!std::isfinite(mass))
	{
		Warning("qphysics: a non-finite mass for \"%s\" is refused\n", m_Name.c_str());
		return;
	}
	// Zero and negative masses become the minimum as well. The turning inertia follows, because
	// m_Inertia is per kilogram.
	m_flMass = std::max(mass, MIN_MASS);
	UpdateMassProperties();
}

Vector CPhysicsObject::GetInertia() const
{
	// In kg x inches^2, so 1 kg x m^2 reads as about 1550. The floor and the locked axes of
	// UpdateMassProperties are not in it, so Bullet may be using other values.
	const btVector3 inertia = m_Inertia * m_flMass / SQUARE_METRES_PER_SQUARE_INCH;
	return Vector(inertia.x(), inertia.y(), inertia.z());
}

void CPhysicsObject::SetInertia(const Vector &inertia)
{
	if (!CheckFinite(inertia, "inertia"))
		return;
	// Divided by the present mass, so that GetInertia gives it back and a later SetMass scales it.
	// At 10 kg, 1550 kg x inches^2 is about 1 kg x m^2 and is kept as 0.1. Signs are dropped.
	m_Inertia = btVector3(std::fabs(inertia.x), std::fabs(inertia.y), std::fabs(inertia.z)) *
				(SQUARE_METRES_PER_SQUARE_INCH / m_flMass);
	UpdateMassProperties();
}

void CPhysicsObject::SetDamping(const float *pSpeed, const float *pRotation)
{
	// Bullet sets both dampings in one call, so the one passed as null is read back and set again
	// unchanged.
	const float speed = pSpeed ? ClampedShare(*pSpeed) : m_pBody->getLinearDamping();
	const float rotation = pRotation ? ClampedShare(*pRotation) : m_pBody->getAngularDamping();
	m_pBody->setDamping(speed, rotation);
}

void CPhysicsObject::GetDamping(float *pSpeed, float *pRotation) const
{
	if (pSpeed)
		*pSpeed = m_pBody->getLinearDamping();
	if (pRotation)
		*pRotation = m_pBody->getAngularDamping();
}

void CPhysicsObject::EnableGravity(bool enable)
{
	m_bGravityEnabled = enable;
	int flags = m_pBody->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
	// The flag stops the Bullet world from giving the body its own gravity when the body is added
	// or the world's gravity changes; setGravity below changes the acceleration in force now. Both
	// are needed.
	if (!enable)
		flags |= BT_DISABLE_WORLD_GRAVITY;
	m_pBody->setFlags(flags);
	m_pBody->setGravity(enable ? m_Environment.BulletGravity() : btVector3(0, 0, 0));
	Wake();
}

void CPhysicsObject::SetMaterialIndex(int materialIndex)
{
	m_nMaterialIndex = materialIndex;
	// These values stand if the environment leaves its outputs alone.
	float friction = 0.8f, elasticity = 0.25f;
	m_Environment.SurfaceMaterial(materialIndex, friction, elasticity);
	m_pBody->setFriction(friction);
	m_pBody->setRestitution(elasticity);
}

void CPhysicsObject::SetCallbackFlags(unsigned short flags)
{
	const bool bWasTrigger = IsTrigger();
	m_nCallbackFlags = flags;
	// A body that becomes a trigger volume or stops being one is put back into
	// the world: the broadphase keeps a volume's box apart from the others'.
	if (IsTrigger() != bWasTrigger)
		m_Environment.RefreshObject(this);
}

void CPhysicsObject::RecheckCollisionFilter()
{
	// A restored count may already stand at the end of the int range.
	m_nFilterRechecks = SaturatedSum(m_nFilterRechecks, 1);
	m_Environment.RefreshObject(this);
}

void CPhysicsObject::EnableCollisions(bool enable)
{
	if (m_bCollisionsEnabled == enable)
		return;
	m_bCollisionsEnabled = enable;
	m_Environment.RefreshObject(this);
}

void CPhysicsObject::EnableMotion(bool enable)
{
	if (m_bMotionEnabled == enable)
		return;
	m_bMotionEnabled = enable;
	// The kind comes before the refresh, so that the body goes back into the world with its new
	// flags and mass.
	ApplyBodyKind();
	m_Environment.RefreshObject(this);
	if (enable)
		Wake();
}

void CPhysicsObject::EnterHingedMode(int localAxis)
{
	if (localAxis < 0 || localAxis > 2)
	{
		Warning("qphysics: a hinged mode about axis %d for \"%s\" is refused\n", localAxis, m_Name.c_str());
		return;
	}
	// A body has one hinge at a time. The old joint must leave the environment before the
	// assignment below destroys it.
	LeaveHingedMode();
	m_pHingedMode = std::make_unique<CHingedMode>(*m_pBody, localAxis);
	m_Environment.AddBodyJoint(m_pHingedMode->Joint());
	Wake();
}

void CPhysicsObject::LeaveHingedMode()
{
	if (!m_pHingedMode)
		return;
	// The environment is given a plain pointer to the joint, so it lets go of it before reset
	// frees it.
	m_Environment.RemoveBodyJoint(m_pHingedMode->Joint());
	m_pHingedMode.reset();
	Wake();
}

void CPhysicsObject::ReleaseFromOwner()
{
	// The controller drops the body before the body drops the controller, so neither is left
	// pointing at the other.
	if (m_pShadowController)
	{
		static_cast<CPhysicsShadowController *>(m_pShadowController)->Forget(this);
		m_pShadowController = nullptr;
	}
	LeaveHingedMode();
	if (m_bShadow)
	{
		m_bShadow = false;
		m_bShadowAllowsMovement = false;
		m_bShadowAllowsRotation = false;
		m_flShadowMaxSpeed = 0.0f;
		m_flShadowMaxAngularSpeed = 0.0f;
		// With the shadow flag cleared, the body becomes dynamic again if it is not static and its
		// motion is on; otherwise it turns static in Bullet.
		ApplyBodyKind();
		m_Environment.RefreshObject(this);
	}
	m_pGameData = nullptr;
}

Vector CPhysicsObject::GetBoxMins() const
{
	Vector mins, maxs;
	m_Collide.GetBounds(mins, maxs);
	return mins;
}

Vector CPhysicsObject::GetBoxMaxs() const
{
	Vector mins, maxs;
	m_Collide.GetBounds(mins, maxs);
	return maxs;
}

void CPhysicsObject::SetShadow(float maxSpeed, float maxAngularSpeed, bool allowMovement, bool allowRotation)
{
	m_bShadow = true;
	m_flShadowMaxSpeed = maxSpeed;
	m_flShadowMaxAngularSpeed = maxAngularSpeed;
	m_bShadowAllowsMovement = allowMovement;
	m_bShadowAllowsRotation = allowRotation;
	ApplyBodyKind();
	m_Environment.RefreshObject(this);
}

void CPhysicsObject::UpdateShadow(const Vector &targetPosition, const QAngle &targetAngles, bool, float)
{
	if (!m_bShadow || !CheckFinite(targetPosition, "shadow target"))
		return;
	// The kinematic body is placed at once; Bullet gives it the velocity of the
	// move over the next substep, with which it pushes what is in the way.
	const btTransform place = BodyTransformOf(targetPosition, targetAngles);
	NotePlacement(place, targetPosition, targetAngles);
	// The interpolation transform is left alone: Bullet derives a kinematic body's velocity from
	// the difference between the two, and setting both, as SetPosition does, would leave none.
	m_pBody->setWorldTransform(place);
}

bool CPhysicsObject::GetShadowPosition(Vector *pPosition, QAngle *pAngles) const
{
	if (!m_bShadow)
		return false;
	GetPosition(pPosition, pAngles);
	return true;
}

btTransform CPhysicsObject::BodyTransformOf(const Vector &origin, const QAngle &angles) const
{
	// The offset to the centre of mass is added in inches, so that a placement
	// read back is the placement given.
	btTransform place = PlacementToTransform(origin, angles);
	const Vector offset = FromBulletDirection(place.getBasis() * ToBulletDirection(m_vecMassCenter));
	// With the origin at (100, 0, 0), no turn and the mass centre at (0, 0, 10), the body goes to
	// (100, 0, 10) inches, which is (2.54, 0, 0.254) metres.
	place.setOrigin(InchesToMetres(origin + offset));
	return place;
}

void CPhysicsObject::ModelPlacement(Vector *pOrigin, QAngle *pAngles) const
{
	const btTransform &body = m_pBody->getWorldTransform();
	// An exact match means nothing has moved the body since it was placed. The given numbers are
	// returned then, because converting to metres and a matrix and back would change their last
	// digits.
	if (body == m_PlacedTransform)
	{
		if (pOrigin)
			*pOrigin = m_vecPlacedOrigin;
		if (pAngles)
			*pAngles = m_angPlacedAngles;
		return;
	}
	TransformToPlacement(body, nullptr, pAngles);
	// Undoes BodyTransformOf: the mass centre's offset, turned with the body, is taken off
	// Bullet's origin.
	if (pOrigin)
		*pOrigin = MetresToInches(body.getOrigin()) -
				   FromBulletDirection(body.getBasis() * ToBulletDirection(m_vecMassCenter));
}

void CPhysicsObject::NotePlacement(const btTransform &place, const Vector &origin, const QAngle &angles)
{
	// This must be the very transform the body receives, or the comparison in ModelPlacement fails
	// and the placement is read back with rounding.
	m_PlacedTransform = place;
	m_vecPlacedOrigin = origin;
	m_angPlacedAngles = angles;
}

bool CPhysicsObject::CheckFinite(const Vector &value, const char *pszWhat) const
{
	if (IsFiniteVector(value))
		return true;
	Warning("qphysics: a non-finite %s for \"%s\" is refused\n", pszWhat, m_Name.c_str());
	return false;
}

void CPhysicsObject::SetPosition(const Vector &origin, const QAngle &angles, bool isTeleport)
{
	if (!CheckFinite(origin, "position") || !CheckFinite(Vector(angles.x, angles.y, angles.z), "angle"))
		return;
	const btTransform place = BodyTransformOf(origin, angles);
	NotePlacement(place, origin, angles);
	m_pBody->setWorldTransform(place);
	// Moved along with the body, so that the jump is not taken for motion between two steps.
	m_pBody->setInterpolationWorldTransform(place);
	// Bullet's setWorldTransform does not touch the broadphase box, which would otherwise still
	// stand at the old place.
	m_Environment.RefreshAabb(this);
	// Without the teleport flag a sleeping body stays asleep at its new place.
	if (isTeleport && IsSimulated())
		Wake();
}

void CPhysicsObject::GetPosition(Vector *pOrigin, QAngle *pAngles) const
{
	ModelPlacement(pOrigin, pAngles);
}

void CPhysicsObject::GetPositionMatrix(Matrix3x4 *pMatrix) const
{
	if (!pMatrix)
		return;
	const btTransform &place = m_pBody->getWorldTransform();
	Vector origin;
	// The fourth column is the model's origin; Bullet's own origin would give the centre of mass.
	ModelPlacement(&origin, nullptr);
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 3; ++column)
			(*pMatrix)[row][column] = place.getBasis()[row][column];
		(*pMatrix)[row][3] = origin[row];
	}
}

void CPhysicsObject::LocalToWorldVector(Vector *pWorld, const Vector &local) const
{
	*pWorld = FromBulletDirection(m_pBody->getWorldTransform().getBasis() * ToBulletDirection(local));
}

void CPhysicsObject::LocalToWorld(Vector *pWorld, const Vector &local) const
{
	Vector origin;
	ModelPlacement(&origin, nullptr);
	// The vector is turned first and moved by the model's origin afterwards; WorldToLocal takes
	// the same steps backwards.
	LocalToWorldVector(pWorld, local);
	*pWorld += origin;
}

void CPhysicsObject::WorldToLocalVector(Vector *pLocal, const Vector &world) const
{
	*pLocal = FromBulletDirection(m_pBody->getWorldTransform().getBasis().transpose() * ToBulletDirection(world));
}

void CPhysicsObject::WorldToLocal(Vector *pLocal, const Vector &world) const
{
	Vector origin;
	ModelPlacement(&origin, nullptr);
	WorldToLocalVector(pLocal, world - origin);
}

bool CPhysicsObject::NoteFluidCheckBox()
{
	btVector3 mins, maxs;
	// Bullet works this box out from the body's present transform. A body that turns without
	// changing its box, such as a ball spinning in place, counts as not moved.
	m_pBody->getAabb(mins, maxs);
	const bool bMoved = !m_bFluidChecked || mins != m_FluidCheckMins || maxs != m_FluidCheckMaxs;
	m_FluidCheckMins = mins;
	m_FluidCheckMaxs = maxs;
	m_bFluidChecked = true;
	return bMoved;
}

btVector3 CPhysicsObject::TurnableSpin(const btVector3 &spin) const
{
	// A body that is not simulated has zero inverse inertia on every axis, so without this test a
	// shadow would lose all the spin it is given.
	if (!IsSimulated() || TurnsFreely())
		return spin;
	// Zero inverse inertia stops impulses from turning the body, but not a spin set directly, so
	// that part is removed here in the body's own axes. For an unturned body locked about z, (1,
	// 2, 3) becomes (1, 2, 0).
	const btMatrix3x3 &basis = m_pBody->getWorldTransform().getBasis();
	btVector3 local = basis.transpose() * spin;
	const btVector3 &inverseInertia = m_pBody->getInvInertiaDiagLocal();
	for (int axis = 0; axis < 3; ++axis)
	{
		if (inverseInertia[axis] == btScalar(0))
			local[axis] = 0;
	}
	return basis * local;
}

void CPhysicsObject::SetVelocity(const Vector *pVelocity, const AngularImpulse *pAngular)
{
	// Both values are checked before either is set, so a refused call changes nothing.
	if ((pVelocity && !CheckFinite(*pVelocity, "velocity")) || (pAngular && !CheckFinite(*pAngular, "angular velocity")))
		return;
	if (!IsSimulated() && !m_bShadow)
		return;
	if (pVelocity)
		m_pBody->setLinearVelocity(InchesToMetres(*pVelocity));
	if (pAngular)
		m_pBody->setAngularVelocity(TurnableSpin(DegreesToRadians(*pAngular)));
	// Setting zero velocity leaves a sleeping body asleep.
	if (IsSimulated() && ((pVelocity && pVelocity->LengthSqr() > 0.0f) || (pAngular && pAngular->LengthSqr() > 0.0f)))
		Wake();
}

void CPhysicsObject::AddVelocity(const Vector *pVelocity, const AngularImpulse *pAngular)
{
	if ((pVelocity && !CheckFinite(*pVelocity, "velocity")) || (pAngular && !CheckFinite(*pAngular, "angular velocity")))
		return;
	if (!IsSimulated())
		return;
	if (pVelocity)
		m_pBody->setLinearVelocity(m_pBody->getLinearVelocity() + InchesToMetres(*pVelocity));
	if (pAngular)
		m_pBody->setAngularVelocity(TurnableSpin(m_pBody->getAngularVelocity() + DegreesToRadians(*pAngular)));
	Wake();
}

void CPhysicsObject::AddVelocityKeepingSleepCount(const Vector &velocity, const AngularImpulse &angular)
{
	if (!IsSimulated() || !CheckFinite(velocity, "velocity") || !CheckFinite(angular, "angular velocity"))
		return;
	m_pBody->setLinearVelocity(m_pBody->getLinearVelocity() + InchesToMetres(velocity));
	m_pBody->setAngularVelocity(TurnableSpin(m_pBody->getAngularVelocity() + DegreesToRadians(angular)));
	// Wake would restart the count towards sleep, so the environment is only told that the body
	// was stirred.
	m_Environment.NoteStirred(this);
}

void CPhysicsObject::AddSubstepAcceleration(const Vector &velocity, const AngularImpulse &angular)
{
	if (!IsSimulated())
		return;
	// Most pushes do not turn the body: nothing to look at or add for turning.
	const bool bTurns = angular != AngularImpulse(0.0f, 0.0f, 0.0f);
	// The warning is only looked for when something is not finite.
	if (!IsFiniteVector(velocity) || (bTurns && !IsFiniteVector(angular)))
	{
		// The second value is looked at only when the first is finite, so a refused push gives one
		// warning, not two.
		if (CheckFinite(velocity, "velocity"))
			CheckFinite(angular, "angular velocity");
		return;
	}
	// Several pushes before the same substep add up here.
	m_vecSubstepLinear += InchesToMetres(velocity);
	if (bTurns)
		m_vecSubstepAngular += DegreesToRadians(angular);
	KeepAwake();
}

void CPhysicsObject::LandSubstepAcceleration()
{
	if (m_vecSubstepLinear.isZero() && m_vecSubstepAngular.isZero())
		return;
	m_pBody->setLinearVelocity(m_pBody->getLinearVelocity() + m_vecSubstepLinear);
	// Without a turning push the spin of a body that turns freely stays as it is.
	if (!m_vecSubstepAngular.isZero() || !TurnsFreely())
		m_pBody->setAngularVelocity(TurnableSpin(m_pBody->getAngularVelocity() + m_vecSubstepAngular));
	// Cleared once used, or the same push would be added again in the next substep.
	DropSubstepAcceleration();
}

void CPhysicsObject::DropSubstepAcceleration()
{
	m_vecSubstepLinear.setZero();
	m_vecSubstepAngular.setZero();
}

void CPhysicsObject::GetVelocity(Vector *pVelocity, AngularImpulse *pAngular) const
{
	if (pVelocity)
		*pVelocity = MetresToInches(m_pBody->getLinearVelocity());
	if (pAngular)
		*pAngular = RadiansToDegrees(m_pBody->getAngularVelocity());
}

void CPhysicsObject::GetVelocityAtPoint(const Vector &worldPosition, Vector *pVelocity) const
{
	if (!pVelocity)
		return;
	// Bullet wants the offset from the centre of mass in world axes and adds spin x offset to the
	// linear velocity: 1 radian/s about z, 1 metre out along x, adds 1 metre/s along y.
	const btVector3 offset = InchesToMetres(worldPosition) - m_pBody->getCenterOfMassPosition();
	*pVelocity = MetresToInches(m_pBody->getVelocityInLocalPoint(offset));
}

void CPhysicsObject::ApplyForceCenter(const Vector &force)
{
	if (!CheckFinite(force, "force") || !IsSimulated())
		return;
	// The force acts as an impulse, in kg x inches/s, with no time step in it: 100 on a 10 kg body
	// adds 10 inches/s.
	m_pBody->applyCentralImpulse(InchesToMetres(force));
	Wake();
}

void CPhysicsObject::ApplyForceOffset(const Vector &force, const Vector &worldPosition)
{
	if (!CheckFinite(force, "force") || !CheckFinite(worldPosition, "force position") || !IsSimulated())
		return;
	const btVector3 offset = InchesToMetres(worldPosition) - m_pBody->getCenterOfMassPosition();
	m_pBody->applyImpulse(InchesToMetres(force), offset);
	Wake();
}

void CPhysicsObject::ApplyTorqueCenter(const AngularImpulse &torque)
{
	if (!CheckFinite(torque, "torque") || !IsSimulated())
		return;
	// Also an impulse, in kg x inches^2 x degrees/s, hence the two conversions. About 1550 on an
	// axis of 1 kg x m^2 adds 1 degree/s.
	m_pBody->applyTorqueImpulse(DegreesToRadians(torque) * SQUARE_METRES_PER_SQUARE_INCH);
	Wake();
}

void CPhysicsObject::SetDragCoefficient(const float *pDrag, const float *pAngularDrag)
{
	// A null or non-finite value keeps the present coefficient, and a negative one becomes zero,
	// so drag can never speed a body up.
	if (pDrag && std::isfinite(*pDrag))
		m_flDragCoefficient = std::max(*pDrag, 0.0f);
	if (pAngularDrag && std::isfinite(*pAngularDrag))
		m_flAngularDragCoefficient = std::max(*pAngularDrag, 0.0f);
}

float CPhysicsObject::CalculateLinearDrag(const Vector &unitDirection) const
{
	// Half the coefficient times the area the body shows along the direction
	// (its box's faces), per kilogram: the share of speed lost per second and
	// per metre/s of speed in air of density 1.
	const Vector &size = m_vecDragSize;
	// The direction in the body's axes: the basis's transpose times it.
	const btVector3 local = ToBulletDirection(unitDirection) * m_pBody->getWorldTransform().getBasis();
	const float area = std::fabs(local.x()) * size.y * size.z + std::fabs(local.y()) * size.x * size.z +
					   std::fabs(local.z()) * size.x * size.y;
	// A box of 1 x 2 x 3 metres moving along its x axis shows 6 square metres; with coefficient 1
	// and 10 kg this gives 0.3.
	return 0.5f * m_flDragCoefficient * area / m_flMass;
}

float CPhysicsObject::CalculateAngularDrag(const AngularImpulse &objectSpaceRotationAxis) const
{
	// A turning body drags with the faces across the axis at a quarter of its size.
	const Vector &size = m_vecDragSize;
	// The axis is already in the body's space and is not turned here, unlike the direction in
	// CalculateLinearDrag.
	const Vector axis = objectSpaceRotationAxis;
	const float area = std::fabs(axis.x) * size.y * size.z + std::fabs(axis.y) * size.x * size.z +
					   std::fabs(axis.z) * size.x * size.y;
	// The same 1 x 2 x 3 metre box turning about z has an area of 2, which gives 0.025 at
	// coefficient 1 and 10 kg.
	return 0.5f * m_flAngularDragCoefficient * area * 0.25f / m_flMass;
}

void CPhysicsObject::ApplyAirDrag(float airDensity, float deltaTime)
{
	if (airDensity <= 0.0f || !IsSimulated() || !m_pBody->isActive())
		return;
	const btVector3 velocity = m_pBody->getLinearVelocity();
	const btScalar speed = velocity.length();
	if (speed > 0.0f)
	{
		const float drag = airDensity * CalculateLinearDrag(FromBulletDirection(velocity / speed)) * speed * deltaTime;
		// Dividing instead of subtracting keeps the direction however large the drag is: a drag of
		// 1 halves the speed and 3 leaves a quarter, where subtracting would turn the body back.
		m_pBody->setLinearVelocity(velocity / (1.0f + drag));
	}
	const btVector3 spin = m_pBody->getAngularVelocity();
	const btScalar rate = spin.length();
	if (rate > 0.0f)
	{
		Vector axis;
		// CalculateAngularDrag takes a body-space axis, while Bullet's spin is in world space.
		WorldToLocalVector(&axis, FromBulletDirection(spin / rate));
		const float drag = airDensity * CalculateAngularDrag(axis) * rate * deltaTime;
		m_pBody->setAngularVelocity(spin / (1.0f + drag));
	}
}

void CPhysicsObject::SavePreStepVelocity()
{
	GetVelocity(&m_vecPreStepVelocity, &m_vecPreStepAngularVelocity);
}

bool CPhysicsObject::GetContactPoint(Vector *pContactPoint, IPhysicsObject **ppContactObject) const
{
	std::vector<ObjectContact> contacts;
	m_Environment.CollectContacts(this, contacts);
	// Without a contact both outputs are left untouched. Otherwise the first contact collected is
	// reported, with no search for the strongest.
	if (contacts.empty())
		return false;
	if (pContactPoint)
		*pContactPoint = contacts.front().m_vecPoint;
	if (ppContactObject)
		*ppContactObject = contacts.front().m_pOther;
	return true;
}

IPhysicsFrictionSnapshot *CPhysicsObject::CreateFrictionSnapshot()
{
	std::vector<ObjectContact> contacts;
	m_Environment.CollectContacts(this, contacts);
	// The caller owns the snapshot and gives it back to DestroyFrictionSnapshot. It keeps a
	// reference to the environment and a pointer to this body, so it must not be used after either
	// is gone.
	return new CFrictionSnapshot(m_Environment, this, std::move(contacts));
}

void CPhysicsObject::DestroyFrictionSnapshot(IPhysicsFrictionSnapshot *pSnapshot)
{
	// The cast is unchecked, so only snapshots from CreateFrictionSnapshot may come here; null
	// does nothing.
	delete static_cast<CFrictionSnapshot *>(pSnapshot);
}
