// CHingedMode: what keeps a body turning about one of its own axes only: a
// joint between the body and the world that leaves the body's place free and
// holds its attitude about the other two axes as it stood when the mode began.
#pragma once

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <memory>

class CHingedMode
{
public:
	// localAxis: 0 x, 1 y, 2 z of the body's own space.
	CHingedMode(btRigidBody &body, int localAxis);

	btTypedConstraint *Joint() { return m_pJoint.get(); }

private:
	std::unique_ptr<btGeneric6DofSpring2Constraint> m_pJoint;
};
