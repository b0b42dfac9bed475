// Contacts between the host's bodies: which bodies' world boxes touch, where
// and along which axis, and how a contact pushes two bodies apart.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <utility>
#include <vector>

class CPhysicsObject;

// Every pair of the bodies whose world boxes touch or overlap, found by
// sorting the boxes along x and sweeping, without testing every pair.
std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> FindTouchingBodies(
	const std::vector<CPhysicsObject *> &bodies);

struct BodyContact
{
	// The middle of the overlap.
	Vector m_vecPoint;
	// Along the axis of least overlap, pointing out of body 1 towards body 0.
	Vector m_vecNormal;
	float m_flDepth;
};

BodyContact MeasureContact(const CPhysicsObject &body0, const CPhysicsObject &body1);

// Separates the bodies along the normal and takes away the speed at which they
// close, shared by their masses; a body that is not movable does not give way.
void ResolveContact(CPhysicsObject &body0, CPhysicsObject &body1, const BodyContact &contact);
