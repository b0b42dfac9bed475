#include "qphysics/objects/hingedmode.h"

namespace
{
// The joint's frame in the body: its x axis (the one free to turn) along the
// body's axis, the other two following in turn so that the frame stays right-handed.
btTransform HingedModeFrame(int localAxis)
{
	btVector3 columns[3];
	for (int i = 0; i < 3; ++i)
	{
		columns[i] = btVector3(0, 0, 0);
		columns[i][(localAxis + i) % 3] = 1.0f;
	}
	btMatrix3x3 basis(columns[0].x(), columns[1].x(), columns[2].x(), columns[0].y(), columns[1].y(), columns[2].y(),
					  columns[0].z(), columns[1].z(), columns[2].z());
	return btTransform(basis, btVector3(0, 0, 0));
}
} // namespace

CHingedMode::CHingedMode(btRigidBody &body, int localAxis)
	: m_pJoint(std::make_unique<btGeneric6DofSpring2Constraint>(body, HingedModeFrame(localAxis)))
{
	// A lower limit above the upper one leaves that freedom free.
	m_pJoint->setLinearLowerLimit(btVector3(1, 1, 1));
	m_pJoint->setLinearUpperLimit(btVector3(-1, -1, -1));
	m_pJoint->setAngularLowerLimit(btVector3(1, 0, 0));
	m_pJoint->setAngularUpperLimit(btVector3(-1, 0, 0));
}
