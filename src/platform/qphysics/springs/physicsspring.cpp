/*
 * Models a damped spring as a force that Bullet bodies receive. The constructor converts both
 * attachment points to metres in each body's centre-of-mass space, and the later methods carry
 * them back to world space through the body's current transform, so the ends follow their bodies.
 * ApplyForces derives stretch and velocity from those points and pushes the two bodies in opposite
 * directions. The setters wake the bodies so that a changed value acts on sleeping ones too. After
 * Forget clears an end, ApplyForces does nothing.
 */
#include "qphysics/springs/physicsspring.h"

#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"

#include <algorithm>

namespace
{
// Shorter than this (metres) a spring has no direction.
constexpr btScalar SPRING_SHORTEST = 1e-5f;

btVector3 SpringEndInBody(const CPhysicsObject *pObject, const Vector &position, bool isLocal)
{
	// Local positions count from the model's origin, Bullet's from the mass centre, hence the
	// subtraction before the change of unit.
	const btVector3 inModel = InchesToMetres(position - pObject->GetMassCenterLocalSpace());
	if (isLocal)
		return inModel;
	return pObject->Body()->getCenterOfMassTransform().inverse() * InchesToMetres(position);
}

btVector3 SpringEndInWorld(const CPhysicsObject *pObject, const btVector3 &inBody)
{
	return pObject->Body()->getCenterOfMassTransform() * inBody;
}

btVector3 SpringEndVelocity(const CPhysicsObject *pObject, const btVector3 &inBody)
{
	const btRigidBody &body = *pObject->Body();
	// Bullet wants the offset from the mass centre in world axes, so only the rotation is applied,
	// not the whole transform.
	return body.getVelocityInLocalPoint(body.getCenterOfMassTransform().getBasis() * inBody);
}
} // namespace

CDampedSpring::CDampedSpring(CPhysicsObject *pStart, CPhysicsObject *pEnd, const springdesc_t &params)
	: m_pStart(pStart), m_pEnd(pEnd),
	  m_StartInBody(SpringEndInBody(pStart, params.startPosition, params.useLocalPositions)),
	  m_EndInBody(SpringEndInBody(pEnd, params.endPosition, params.useLocalPositions)),
	  m_flConstant(params.constant), m_flNaturalLength(params.naturalLength), m_flDamping(params.damping),
	  m_flRelativeDamping(params.relativeDamping), m_bOnlyStretch(params.onlyStretch)
{
	WakeBodies();
}

void CDampedSpring::GetEndpoints(Vector *pStart, Vector *pEnd) const
{
	// An end whose body was forgotten leaves the caller's vector untouched.
	if (pStart && m_pStart)
		*pStart = MetresToInches(SpringEndInWorld(m_pStart, m_StartInBody));
	if (pEnd && m_pEnd)
		*pEnd = MetresToInches(SpringEndInWorld(m_pEnd, m_EndInBody));
}

void CDampedSpring::SetConstant(float constant)
{
	m_flConstant = constant;
	WakeBodies();
}

void CDampedSpring::SetDamping(float damping)
{
	m_flDamping = damping;
	WakeBodies();
}

void CDampedSpring::SetNaturalLength(float length)
{
	m_flNaturalLength = length;
	WakeBodies();
}

IPhysicsObject *CDampedSpring::GetStartObject() const
{
	return m_pStart;
}

IPhysicsObject *CDampedSpring::GetEndObject() const
{
	return m_pEnd;
}

void CDampedSpring::WakeBodies()
{
	if (m_pStart)
		m_pStart->Wake();
	if (m_pEnd)
		m_pEnd->Wake();
}

void CDampedSpring::ApplyForces()
{
	if (!m_pStart || !m_pEnd)
		return;
	const btVector3 start = SpringEndInWorld(m_pStart, m_StartInBody);
	const btVector3 end = SpringEndInWorld(m_pEnd, m_EndInBody);
	const btVector3 span = end - start;
	const btScalar length = span.length();
	// Guards the division below: ends that coincide give no direction to push along.
	if (length < SPRING_SHORTEST)
		return;
	const btVector3 along = span / length;
	// The natural length is kept in inches. With a natural length equal to 1 m and ends 1.5 m
	// apart the stretch is 0.5, and a constant of 100 pulls with 50 N.
	const btScalar stretch = length - m_flNaturalLength * METRES_PER_INCH;
	// A slack stretch-only spring also skips its damping, as a rope would.
	if (m_bOnlyStretch && stretch <= 0.0f)
		return;
	const btVector3 relativeVelocity = SpringEndVelocity(m_pEnd, m_EndInBody) - SpringEndVelocity(m_pStart, m_StartInBody);
	// Positive while the ends move apart, so damping then adds to the pull; while they close in it
	// weakens it.
	const btScalar stretchRate = relativeVelocity.dot(along);
	const btVector3 across = relativeVelocity - along * stretchRate;
	// Constants are per inch, lengths in metres: kg/s^2 and kg/s keep their
	// meaning in either unit, the force comes out in newtons.
	const btVector3 pull =
		along * (m_flConstant * stretch + m_flDamping * stretchRate) + across * m_flRelativeDamping;
	// The offset from the mass centre makes an off-centre pull turn the body as well. Each end is
	// tested alone, so one that is not simulated still anchors the other.
	if (m_pStart->IsSimulated())
		m_pStart->Body()->applyForce(pull, start - m_pStart->Body()->getCenterOfMassPosition());
	if (m_pEnd->IsSimulated())
		m_pEnd->Body()->applyForce(-pull, end - m_pEnd->Body()->getCenterOfMassPosition());
}

bool CDampedSpring::Involves(const CPhysicsObject *pObject) const
{
	return m_pStart == pObject || m_pEnd == pObject;
}

void CDampedSpring::Forget(const CPhysicsObject *pObject)
{
	if (m_pStart == pObject)
		m_pStart = nullptr;
	if (m_pEnd == pObject)
		m_pEnd = nullptr;
}
