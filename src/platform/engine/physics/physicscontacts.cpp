/*
 * Finds bodies whose world boxes meet and pushes them apart. FindTouchingBodies gives the pairs,
 * MeasureContact turns a pair into a point, normal and depth, and ResolveContact uses these to
 * correct velocities and origins. The normal points towards body 0, so the bodies must be passed
 * to both calls in the same order.
 */
#include "engine/physics/physicscontacts.h"

#include "engine/physics/physicsobject.h"
#include "ostrum1/mathlib/overlap.h"

#include <algorithm>
#include <numeric>

namespace
{
struct WorldBox
{
	Vector m_vecMins;
	Vector m_vecMaxs;
};

WorldBox BoxOf(const CPhysicsObject &body)
{
	WorldBox box;
	body.GetWorldBox(box.m_vecMins, box.m_vecMaxs);
	return box;
}

// The share of a push a body takes: none when it does not give way.
float InverseMass(const CPhysicsObject &body)
{
	return body.IsMoveable() && !body.IsShadow() ? 1.0f / body.GetMass() : 0.0f;
}
} // namespace

std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> FindTouchingBodies(
	const std::vector<CPhysicsObject *> &bodies)
{
	std::vector<WorldBox> boxes;
	boxes.reserve(bodies.size());
	for (const CPhysicsObject *pBody : bodies)
		boxes.push_back(BoxOf(*pBody));
	// Sorts indices rather than boxes, so that an index still finds both the box and its body.
	std::vector<size_t> order(bodies.size());
	std::iota(order.begin(), order.end(), size_t{0});
	std::sort(order.begin(), order.end(),
			  [&boxes](size_t a, size_t b) { return boxes[a].m_vecMins.x < boxes[b].m_vecMins.x; });

	std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> pairs;
	for (size_t i = 0; i < order.size(); ++i)
	{
		const WorldBox &box = boxes[order[i]];
		// Boxes come in order of their lowest x, so the first that starts beyond this one's end
		// rules out the rest. With an end at 10, a start at 10 still counts as touching and one at
		// 11 stops the sweep.
		for (size_t j = i + 1; j < order.size() && boxes[order[j]].m_vecMins.x <= box.m_vecMaxs.x; ++j)
		{
			if (IsBoxIntersectingBox(box.m_vecMins, box.m_vecMaxs, boxes[order[j]].m_vecMins, boxes[order[j]].m_vecMaxs))
				pairs.emplace_back(bodies[order[i]], bodies[order[j]]);
		}
	}
	return pairs;
}

BodyContact MeasureContact(const CPhysicsObject &body0, const CPhysicsObject &body1)
{
	const WorldBox box0 = BoxOf(body0);
	const WorldBox box1 = BoxOf(body1);
	BodyContact contact{Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 0.0f};
	int leastAxis = -1;
	for (int axis = 0; axis < 3; ++axis)
	{
		const float low = std::max(box0.m_vecMins[axis], box1.m_vecMins[axis]);
		const float high = std::min(box0.m_vecMaxs[axis], box1.m_vecMaxs[axis]);
		contact.m_vecPoint[axis] = (low + high) * 0.5f;
		const float depth = high - low;
		// Takes the axis that needs the shortest push: overlaps of 4, 1 and 3 give y with depth 1.
		// On a tie the earlier axis stays.
		if (leastAxis < 0 || depth < contact.m_flDepth)
		{
			leastAxis = axis;
			contact.m_flDepth = depth;
		}
	}
	// These sums are twice the centres, which compares the same without halving.
	const float centre0 = box0.m_vecMins[leastAxis] + box0.m_vecMaxs[leastAxis];
	const float centre1 = box1.m_vecMins[leastAxis] + box1.m_vecMaxs[leastAxis];
	contact.m_vecNormal = Vector(0.0f, 0.0f, 0.0f);
	// Equal centres still give a direction, towards positive.
	contact.m_vecNormal[leastAxis] = centre0 >= centre1 ? 1.0f : -1.0f;
	return contact;
}

void ResolveContact(CPhysicsObject &body0, CPhysicsObject &body1, const BodyContact &contact)
{
	const float share0 = InverseMass(body0);
	const float share1 = InverseMass(body1);
	const float shares = share0 + share1;
	// Neither body gives way; going on would divide by zero.
	if (shares <= 0.0f)
		return;

	Vector velocity0, velocity1;
	AngularImpulse angular0, angular1;
	body0.GetVelocity(&velocity0, &angular0);
	body1.GetVelocity(&velocity1, &angular1);
	const Vector &normal = contact.m_vecNormal;
	// Negative when body 0 moves against the normal, towards body 1; bodies already parting keep
	// their velocities.
	const float closing = DotProduct(velocity0 - velocity1, normal);
	if (closing < 0.0f)
	{
		// Brings the closing speed to zero without a bounce. With masses 1 and 3 closing at 4, the
		// shares are 1 and 1/3 and the impulse is 3: body 0 changes by 3 and body 1 by 1.
		const float impulse = -closing / shares;
		velocity0 += normal * (impulse * share0);
		velocity1 -= normal * (impulse * share1);
	}

	Vector origin0, origin1;
	QAngle angles0, angles1;
	body0.GetPosition(&origin0, &angles0);
	body1.GetPosition(&origin1, &angles1);
	// The depth is split in the same proportion, so the lighter body moves further.
	origin0 += normal * (contact.m_flDepth * share0 / shares);
	origin1 -= normal * (contact.m_flDepth * share1 / shares);
	// A body without a share is not written to at all.
	if (share0 > 0.0f)
		body0.SetStepState(origin0, angles0, velocity0, angular0);
	if (share1 > 0.0f)
		body1.SetStepState(origin1, angles1, velocity1, angular1);
}
