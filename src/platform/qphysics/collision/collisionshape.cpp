#include "qphysics/collision/collisionshape.h"

#include "qphysics/environment/units.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <algorithm>

namespace
{
// Bullet keeps a margin around convex shapes; a thin one keeps bodies close to
// the model's surface, a box's stays inside it.
constexpr btScalar COLLISIONSHAPE_HULL_MARGIN = 0.004f;
constexpr btScalar COLLISIONSHAPE_BOX_MARGIN = 0.02f;

std::unique_ptr<btCollisionShape> BuildPiece(const CPhysCollide::Piece &piece, btVector3 &centre)
{
	switch (piece.m_eKind)
	{
	case CPhysCollide::PieceKind::Box:
	{
		const btVector3 half = InchesToMetres(piece.m_vecMaxs - piece.m_vecMins) * 0.5f;
		centre = InchesToMetres(piece.m_vecCentre);
		auto pBox = std::make_unique<btBoxShape>(half);
		const btScalar thinnest = half[half.minAxis()];
		pBox->setMargin(std::min(COLLISIONSHAPE_BOX_MARGIN, thinnest * 0.5f));
		return pBox;
	}
	case CPhysCollide::PieceKind::Sphere:
		centre = btVector3(0, 0, 0);
		return std::make_unique<btSphereShape>(piece.m_flRadius * METRES_PER_INCH);
	case CPhysCollide::PieceKind::Hull:
	{
		centre = btVector3(0, 0, 0);
		auto pHull = std::make_unique<btConvexHullShape>();
		for (const Vector &corner : piece.m_HullPoints)
			pHull->addPoint(InchesToMetres(corner), false);
		pHull->recalcLocalAabb();
		pHull->setMargin(COLLISIONSHAPE_HULL_MARGIN);
		return pHull;
	}
	}
	return nullptr;
}
} // namespace

CCollisionShape::CCollisionShape(const CPhysCollide &collide, const Vector &massCenter)
{
	const btVector3 shift = InchesToMetres(massCenter);
	for (const CPhysCollide::Piece &piece : collide.Pieces())
	{
		btVector3 centre;
		std::unique_ptr<btCollisionShape> pChild = BuildPiece(piece, centre);
		if (!pChild)
			continue;
		btTransform place;
		place.setIdentity();
		place.setOrigin(centre - shift);
		m_Compound.addChildShape(place, pChild.get());
		m_Children.push_back(std::move(pChild));
	}
}

CCollisionShape::~CCollisionShape()
{
	while (m_Compound.getNumChildShapes() > 0)
		m_Compound.removeChildShapeByIndex(m_Compound.getNumChildShapes() - 1);
}
