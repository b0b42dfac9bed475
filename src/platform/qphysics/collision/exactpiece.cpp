/*
 * Turns one piece into a Bullet shape in metres and reports its place; only a box gets an offset,
 * as a ball sits at the origin and hull corners carry their own position.
 */
#include "qphysics/collision/exactpiece.h"

#include "qphysics/environment/units.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

std::unique_ptr<btConvexShape> BuildExactPiece(const CPhysCollide::Piece &piece, btTransform &place)
{
	place.setIdentity();
	switch (piece.m_eKind)
	{
	case CPhysCollide::PieceKind::Box:
	{
		place.setOrigin(InchesToMetres(piece.m_vecCentre));
		// Bullet takes half extents: a side of 20 inches becomes 10 inches, or 0.254 m.
		auto pBox = std::make_unique<btBoxShape>(InchesToMetres(piece.m_vecMaxs - piece.m_vecMins) * 0.5f);
		pBox->setMargin(0.0f);
		return pBox;
	}
	case CPhysCollide::PieceKind::Sphere:
		return std::make_unique<btSphereShape>(InchesToMetresScalar(piece.m_flRadius));
	case CPhysCollide::PieceKind::Hull:
	{
		auto pHull = std::make_unique<btConvexHullShape>();
		for (const Vector &corner : piece.m_HullPoints)
			pHull->addPoint(InchesToMetres(corner), false);
		pHull->setMargin(0.0f);
		// The corners were added without updating the bounds, so they are computed once here.
		pHull->recalcLocalAabb();
		return pHull;
	}
	}
	return nullptr;
}
