#include "qphysics/collision/collisionshape.h"

#include "qphysics/environment/units.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <vector>

namespace
{
// Bullet keeps a margin around convex shapes; a thin one keeps bodies close to
// the model's surface, a box's stays inside it.
constexpr btScalar COLLISIONSHAPE_HULL_MARGIN = 0.004f;
constexpr btScalar COLLISIONSHAPE_BOX_MARGIN = 0.02f;
// A lone piece this near the centre of mass (metres) is taken as centred there.
constexpr btScalar COLLISIONSHAPE_CENTRED = 1e-6f;

// A hull whose faces are moved inward by its margin, so that the hull with
// its margin is the model's own surface (a thin hull gets a thinner margin).
std::unique_ptr<btCollisionShape> BuildHull(const std::vector<Vector> &points)
{
	std::vector<btScalar> coords;
	coords.reserve(points.size() * 3);
	for (const Vector &corner : points)
	{
		const btVector3 metres = InchesToMetres(corner);
		coords.insert(coords.end(), {metres.x(), metres.y(), metres.z()});
	}
	btConvexHullComputer hull;
	const btScalar shrink = hull.compute(coords.data(), 3 * sizeof(btScalar), static_cast<int>(points.size()),
										 COLLISIONSHAPE_HULL_MARGIN, 0.5f);
	auto pHull = std::make_unique<btConvexHullShape>();
	if (shrink > 0.0f && hull.vertices.size() >= 4)
	{
		for (int i = 0; i < hull.vertices.size(); ++i)
			pHull->addPoint(hull.vertices[i], false);
		pHull->setMargin(shrink);
	}
	else
	{
		for (const Vector &corner : points)
			pHull->addPoint(InchesToMetres(corner), false);
		pHull->setMargin(COLLISIONSHAPE_HULL_MARGIN);
	}
	pHull->recalcLocalAabb();
	return pHull;
}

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
		return BuildHull(piece.m_HullPoints);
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
	m_Compound.calculateLocalInertia(1.0f, m_UnitInertia);
	if (m_Children.size() == 1 && m_Compound.getChildTransform(0).getOrigin().length() <= COLLISIONSHAPE_CENTRED)
	{
		// The plain shape spares Bullet the compound's step between body and piece.
		m_Compound.removeChildShapeByIndex(0);
		m_pShape = m_Children.front().get();
	}
}

CCollisionShape::~CCollisionShape()
{
	while (m_Compound.getNumChildShapes() > 0)
		m_Compound.removeChildShapeByIndex(m_Compound.getNumChildShapes() - 1);
}
