/*
 * Owns the bodies, constraints and player controllers of a level and steps them. Simulate moves
 * the bodies, lets the constraints correct them, resolves contacts, and only then tells the
 * listeners what happened, from queues filled on the way. Bodies are shared as raw pointers with
 * the constraints, the touching pairs and the queued events, so destroying one must clear it from
 * these first.
 */
#include "engine/physics/physicsenvironment.h"

#include "engine/physics/physicscollision.h"
#include "engine/physics/physicsconstraint.h"
#include "engine/physics/physicscontacts.h"
#include "engine/physics/physicsobject.h"
#include "engine/physics/physicsplayercontroller.h"

#include <algorithm>

// Constructor and destructor are defined here because the unique_ptr members need the complete
// types, which the header only declares.
CPhysicsEnvironment::CPhysicsEnvironment() = default;
CPhysicsEnvironment::~CPhysicsEnvironment() = default;

IPhysicsObject *CPhysicsEnvironment::CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin,
													  const QAngle &angles, const physobjectdesc_t *pParams,
													  bool isStatic)
{
	if (!pCollide)
		return nullptr;
	Vector mins, maxs;
	CollideGetBox(pCollide, mins, maxs);
	m_Objects.push_back(std::make_unique<CPhysicsObject>(mins, maxs, origin, angles, pParams, isStatic));
	return m_Objects.back().get();
}

// A pointer that is not a body of this environment, null included, is ignored. The body itself is
// freed last, after the constraints, pairs and events that point to it have let go.
void CPhysicsEnvironment::DestroyObject(IPhysicsObject *pObject)
{
	CPhysicsObject *pBody = FindObject(pObject);
	if (!pBody)
		return;
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
		constraint->Forget(pBody);
	std::erase_if(m_Touching, [pBody](const BodyPair &pair) { return pair.first == pBody || pair.second == pBody; });
	// A queued event would otherwise reach the listener with a freed body.
	std::erase_if(m_PendingCollisions, [pObject](const physcontact_t &event) {
		return event.pObjects[0] == pObject || event.pObjects[1] == pObject;
	});
	std::erase_if(m_Objects, [pBody](const std::unique_ptr<CPhysicsObject> &object) { return object.get() == pBody; });
}

// Only compares addresses, so a pointer to something else is never followed. The search is linear
// in the number of bodies.
CPhysicsObject *CPhysicsEnvironment::FindObject(const IPhysicsObject *pObject) const
{
	auto it = std::find_if(m_Objects.begin(), m_Objects.end(),
						   [pObject](const std::unique_ptr<CPhysicsObject> &object) { return object.get() == pObject; });
	return it == m_Objects.end() ? nullptr : it->get();
}

IPhysicsPlayerController *CPhysicsEnvironment::CreatePlayerController(IPhysicsObject *pObject)
{
	if (!pObject)
		return nullptr;
	m_PlayerControllers.push_back(std::make_unique<CPhysicsPlayerController>(pObject));
	return m_PlayerControllers.back().get();
}

void CPhysicsEnvironment::DestroyPlayerController(IPhysicsPlayerController *pController)
{
	std::erase_if(m_PlayerControllers, [pController](const std::unique_ptr<CPhysicsPlayerController> &controller) {
		return controller.get() == pController;
	});
}

void CPhysicsEnvironment::GetGravity(Vector *pGravity) const
{
	if (pGravity)
		*pGravity = m_vecGravity;
}

IPhysicsConstraint *CPhysicsEnvironment::CreateFixedConstraint(IPhysicsObject *pReferenceObject,
															   IPhysicsObject *pAttachedObject,
															   const weldjointdesc_t &params)
{
	return AddConstraint(pReferenceObject, pAttachedObject, params);
}

IPhysicsConstraint *CPhysicsEnvironment::CreateBallsocketConstraint(IPhysicsObject *pReferenceObject,
																	IPhysicsObject *pAttachedObject,
																	const balljointdesc_t &params)
{
	return AddConstraint(pReferenceObject, pAttachedObject, params);
}

// Serves both kinds of constraint; the type of the parameters picks the CPhysicsConstraint
// constructor. Joining a body to itself is refused.
template <typename Params>
IPhysicsConstraint *CPhysicsEnvironment::AddConstraint(IPhysicsObject *pReferenceObject,
													   IPhysicsObject *pAttachedObject, const Params &params)
{
	CPhysicsObject *pReference = FindObject(pReferenceObject);
	CPhysicsObject *pAttached = FindObject(pAttachedObject);
	if (!pReference || !pAttached || pReference == pAttached)
		return nullptr;
	pAttached->Wake();
	m_Constraints.push_back(std::make_unique<CPhysicsConstraint>(pReference, pAttached, params));
	return m_Constraints.back().get();
}

void CPhysicsEnvironment::DestroyConstraint(IPhysicsConstraint *pConstraint)
{
	// A break not yet told is dropped before the constraint is freed, so DeliverEvents cannot hand
	// out a dead pointer.
	std::erase(m_PendingBreaks, pConstraint);
	std::erase_if(m_Constraints, [pConstraint](const std::unique_ptr<CPhysicsConstraint> &constraint) {
		return constraint.get() == pConstraint;
	});
}

// Broken constraints do not count, so the two bodies collide again once theirs has broken.
bool CPhysicsEnvironment::AreJoined(const CPhysicsObject *pObject0, const CPhysicsObject *pObject1) const
{
	return std::any_of(m_Constraints.begin(), m_Constraints.end(),
					   [pObject0, pObject1](const std::unique_ptr<CPhysicsConstraint> &constraint) {
						   return constraint->Joins(pObject0, pObject1);
					   });
}

void CPhysicsEnvironment::Simulate(float deltaTime)
{
	// The flag stays set while events are delivered, so a listener that calls Simulate returns at
	// once instead of starting a step within a step.
	if (m_bSimulating || deltaTime <= 0.0f)
		return;
	m_bSimulating = true;
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
		object->Integrate(deltaTime, m_vecGravity);
	// Comes after all bodies have moved, since Hold compares velocities and placements at the end
	// of the motion.
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
	{
		if (constraint->Hold(deltaTime))
			m_PendingBreaks.push_back(constraint.get());
	}
	ResolveContacts();
	DeliverEvents();
	m_bSimulating = false;
}

void CPhysicsEnvironment::ResolveContacts()
{
	std::vector<CPhysicsObject *> colliding;
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		if (object->IsCollisionEnabled())
			colliding.push_back(object.get());
	}
	std::set<BodyPair> touching;
	for (auto [pBody0, pBody1] : FindTouchingBodies(colliding))
	{
		// Pairs in which neither body is simulated have nothing to resolve, and joined bodies may
		// overlap without being pushed apart.
		if ((!pBody0->IsSimulated() && !pBody1->IsSimulated()) || AreJoined(pBody0, pBody1))
			continue;
		// The sweep may give the same two bodies in either order from step to step; ordering by
		// address makes one key of both.
		const BodyPair pair = pBody0 < pBody1 ? BodyPair(pBody0, pBody1) : BodyPair(pBody1, pBody0);
		touching.insert(pair);

		physcontact_t event{};
		event.pObjects[0] = pBody0;
		event.pObjects[1] = pBody1;
		// Must be read before ResolveContact changes the velocities.
		pBody0->GetVelocity(&event.preVelocity[0], nullptr);
		pBody1->GetVelocity(&event.preVelocity[1], nullptr);
		const BodyContact contact = MeasureContact(*pBody0, *pBody1);
		ResolveContact(*pBody0, *pBody1, contact);
		pBody0->GetVelocity(&event.postVelocity[0], nullptr);
		pBody1->GetVelocity(&event.postVelocity[1], nullptr);
		// A pair that touched in the last step is still pushed apart, but only a new contact wakes
		// the bodies and queues an event.
		if (m_Touching.contains(pair))
			continue;
		pBody0->Wake();
		pBody1->Wake();
		// The whole relative velocity, not just the part along the normal: a difference of (3, 0,
		// 4) gives 5.
		event.collisionSpeed = (event.preVelocity[0] - event.preVelocity[1]).Length();
		event.contactPoint = contact.m_vecPoint;
		event.surfaceNormal = contact.m_vecNormal;
		m_PendingCollisions.push_back(event);
	}
	// Replacing the set forgets pairs that have parted, so their next touch counts as new.
	m_Touching = std::move(touching);
}

// Each entry is taken off its queue before the listener is called, because the listener may
// destroy bodies or constraints and so erase from the queues. For the same reason the loops test
// for empty rather than hold iterators. Without a listener the queues are still emptied.
void CPhysicsEnvironment::DeliverEvents()
{
	while (!m_PendingBreaks.empty())
	{
		CPhysicsConstraint *pConstraint = m_PendingBreaks.front();
		m_PendingBreaks.pop_front();
		if (m_pConstraintEvents)
			m_pConstraintEvents->ConstraintBroken(pConstraint);
	}
	while (!m_PendingCollisions.empty())
	{
		// A copy, as the listener gets a pointer to it after the queue's own element is gone.
		physcontact_t event = m_PendingCollisions.front();
		m_PendingCollisions.pop_front();
		if (m_pCollisionEvents)
			m_pCollisionEvents->PostCollision(&event);
	}
}
