// CCollisionShape: the Bullet shape of one body, built from a collision model
// with the body's centre of mass at its origin (Bullet moves bodies about their
// centre of mass): the piece's own shape when the model is one piece centred
// there, else a compound of its pieces. It owns every Bullet shape it made.
#pragma once

#include "qphysics/collision/physcollide.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <memory>
#include <vector>

class CCollisionShape
{
public:
	// massCenter: the model-space point (inches) that becomes the shape's origin.
	CCollisionShape(const CPhysCollide &collide, const Vector &massCenter);
	~CCollisionShape();
	CCollisionShape(const CCollisionShape &) = delete;
	CCollisionShape &operator=(const CCollisionShape &) = delete;

	btCollisionShape *Shape() { return m_pShape; }
	// The inertia of one kilogram, of the box around the pieces as the compound
	// of them reckons it, whichever shape the body has.
	const btVector3 &UnitInertia() const { return m_UnitInertia; }

private:
	std::vector<std::unique_ptr<btCollisionShape>> m_Children;
	btCompoundShape m_Compound{false};
	btCollisionShape *m_pShape = &m_Compound;
	btVector3 m_UnitInertia{0, 0, 0};
};
