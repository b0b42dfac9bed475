// CRestingWorld: the environment's Bullet dynamics world, which leaves bodies
// that sleep out of the step's free motion (Bullet would damp and integrate
// their zero velocity each substep) and keeps its bodies and joints in an
// order that depends only on what it holds (bodies by serial, joints by the
// rank the environment gives), never on the order they were added and taken
// out in: Bullet numbers islands and orders joints by it. The velocity change
// a body's controllers left for the substep lands after damping, as gravity does.
// Its owner may look at the bodies where Bullet has found the substep's
// contacts (boxes updated, nothing solved or moved yet). Each moving body
// keeps its place in the list of moving bodies (as its user index 2), so that
// taking one out does not search the list.
#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <functional>
#include <utility>

class CRestingWorld final : public btDiscreteDynamicsWorld
{
public:
	using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

	// Sorts the bodies by serial (once any came or went since the last sort)
	// and the joints by rank (ties keep their order).
	void PutInOrder(const std::function<long long(const btTypedConstraint *)> &jointRank);
	void addRigidBody(btRigidBody *pBody) override;
	void addRigidBody(btRigidBody *pBody, int group, int mask) override;
	// Takes the body out as Bullet does (the last moving body takes its
	// place), without searching for it.
	void removeRigidBody(btRigidBody *pBody) override;
	// Called in each substep once Bullet has found its contacts.
	void SetContactsFoundHandler(std::function<void()> handler) { m_ContactsFound = std::move(handler); }
	void performDiscreteCollisionDetection() override;

protected:
	void predictUnconstraintMotion(btScalar timeStep) override;

private:
	// Notes where the body just added sits among the moving bodies.
	void NoteAdded(btRigidBody *pBody);

	std::function<void()> m_ContactsFound;
	bool m_bBodiesMayBeOutOfOrder = false;
};
