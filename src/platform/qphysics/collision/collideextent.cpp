#include "qphysics/collision/collideextent.h"

#include "qphysics/collision/exactpiece.h"
#include "qphysics/collision/physcollide.h"
#include "qphysics/environment/units.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

Vector CollideExtent(const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
					 const Vector &direction)
{
	const float largest = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
	if (!pCollide || !IsFiniteVector(direction) || largest == 0.0f)
		return origin;
	// Scaled so that its longest component is one: a direction of tiny
	// components is still a direction.
	const btVector3 toward = ToBulletDirection(direction / largest).normalized();

	const btTransform modelPlace = PlacementToTransform(origin, angles);
	btVector3 farthest = modelPlace.getOrigin();
	btScalar reach = -std::numeric_limits<btScalar>::infinity();
	for (const CPhysCollide::Piece &piece : pCollide->Pieces())
	{
		btTransform place;
		const std::unique_ptr<btConvexShape> pPiece = BuildExactPiece(piece, place);
		place = modelPlace * place;
		const btVector3 localToward = place.getBasis().transpose() * toward;
		// Boxes and hulls have no margin; a ball's surface is its margin out
		// from its centre.
		const btVector3 support = place(pPiece->localGetSupportingVertexWithoutMargin(localToward) +
										localToward * pPiece->getMargin());
		if (support.dot(toward) > reach)
		{
			reach = support.dot(toward);
			farthest = support;
		}
	}
	return MetresToInches(farthest);
}
