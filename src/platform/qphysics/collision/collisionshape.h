// CCollisionShape: the Bullet shape of one body, built from a collision model
// with the body's centre of mass at its origin (Bullet moves bodies about their
// centre of mass). It owns every Bullet shape it made.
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

	btCompoundShape *Shape() { return &m_Compound; }

private:
	std::vector<std::unique_ptr<btCollisionShape>> m_Children;
	btCompoundShape m_Compound{false};
};
