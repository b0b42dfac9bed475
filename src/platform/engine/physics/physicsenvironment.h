// CPhysicsEnvironment: the host's bodies of one level, the constraints between
// them and their step. It owns every body and constraint it made until it is
// destroyed or the environment goes.
#pragma once

#include "interfaces/iqphysics.h"

#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CPhysicsConstraint;
class CPhysicsObject;
class CPhysicsPlayerController;

class CPhysicsEnvironment : public IPhysicsEnvironment
{
public:
	CPhysicsEnvironment();
	virtual ~CPhysicsEnvironment();
	IPhysicsObject *CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
									 const physobjectdesc_t *pParams, bool isStatic) override;
	void DestroyObject(IPhysicsObject *pObject) override;
	int GetObjectCount() const override { return static_cast<int>(m_Objects.size()); }
	IPhysicsPlayerController *CreatePlayerController(IPhysicsObject *pObject) override;
	void DestroyPlayerController(IPhysicsPlayerController *pController) override;

	void SetGravity(const Vector &gravity) override { m_vecGravity = gravity; }
	void GetGravity(Vector *pGravity) const override;
	void Simulate(float deltaTime) override;
	void SetCollisionEventHandler(IPhysicsCollisionEvent *pCollisionEvents) override
	{
		m_pCollisionEvents = pCollisionEvents;
	}
	void SetConstraintEventHandler(IPhysicsConstraintEvent *pConstraintEvents) override
	{
		m_pConstraintEvents = pConstraintEvents;
	}
	IPhysicsConstraint *CreateFixedConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
											  const weldjointdesc_t &params) override;
	IPhysicsConstraint *CreateBallsocketConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
												   const balljointdesc_t &params) override;
	void DestroyConstraint(IPhysicsConstraint *pConstraint) override;
	int GetConstraintCount() const override { return static_cast<int>(m_Constraints.size()); }

private:
	using BodyPair = std::pair<const CPhysicsObject *, const CPhysicsObject *>;

	// The body of this environment behind the pointer, or null.
	CPhysicsObject *FindObject(const IPhysicsObject *pObject) const;
	// A constraint between two bodies of this environment, waking the attached
	// one; null for anything else.
	template <typename Params>
	IPhysicsConstraint *AddConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
									  const Params &params);
	// Whether an intact constraint holds the two together.
	bool AreJoined(const CPhysicsObject *pObject0, const CPhysicsObject *pObject1) const;
	// Resolves the contacts of the step and queues the new ones for the listener.
	void ResolveContacts();
	// Tells the listeners what the step queued; they may change the environment.
	void DeliverEvents();

	std::vector<std::unique_ptr<CPhysicsObject>> m_Objects;
	std::vector<std::unique_ptr<CPhysicsPlayerController>> m_PlayerControllers;
	std::vector<std::unique_ptr<CPhysicsConstraint>> m_Constraints;
	Vector m_vecGravity{0.0f, 0.0f, 0.0f};
	IPhysicsCollisionEvent *m_pCollisionEvents = nullptr;
	IPhysicsConstraintEvent *m_pConstraintEvents = nullptr;
	// The pairs touching at the end of the last step, by lower address first.
	std::set<BodyPair> m_Touching;
	// What the running step has to tell; a body or constraint destroyed before
	// it is told is taken out.
	std::deque<physcontact_t> m_PendingCollisions;
	std::deque<CPhysicsConstraint *> m_PendingBreaks;
	bool m_bSimulating = false;
};
