#include "qphysics/collision/shapeseparation.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <limits>

namespace
{
btScalar ConvexSeparation(const btConvexShape &first, const btTransform &firstPlace, const btConvexShape &second,
						  const btTransform &secondPlace)
{
	btGjkEpaSolver2::sResults results;
	const btVector3 guess = secondPlace.getOrigin() - firstPlace.getOrigin();
	// Without margins GJK sees the shapes' cores; failing means they overlap
	// (or touch so closely that GJK cannot tell).
	if (!btGjkEpaSolver2::Distance(&first, firstPlace, &second, secondPlace, guess, results))
		return 0;
	return std::max<btScalar>(results.distance - first.getMargin() - second.getMargin(), 0);
}

bool BoxesWithin(const btCollisionShape &first, const btTransform &firstPlace, const btCollisionShape &second,
				 const btTransform &secondPlace, btScalar limit)
{
	btVector3 firstMins, firstMaxs, secondMins, secondMaxs;
	first.getAabb(firstPlace, firstMins, firstMaxs);
	second.getAabb(secondPlace, secondMins, secondMaxs);
	const btVector3 slack(limit, limit, limit);
	return TestAabbAgainstAabb2(firstMins - slack, firstMaxs + slack, secondMins, secondMaxs);
}

btScalar CompoundSeparation(const btCompoundShape &compound, const btTransform &place, const btCollisionShape &other,
							const btTransform &otherPlace, btScalar limit)
{
	btScalar nearest = std::numeric_limits<btScalar>::max();
	for (int i = 0; i < compound.getNumChildShapes() && nearest > 0; ++i)
	{
		const btCollisionShape &piece = *compound.getChildShape(i);
		const btTransform piecePlace = place * compound.getChildTransform(i);
		if (BoxesWithin(piece, piecePlace, other, otherPlace, limit))
			nearest = std::min(nearest, ShapeSeparation(piece, piecePlace, other, otherPlace, limit));
	}
	return nearest;
}
} // namespace

btScalar ShapeSeparation(const btCollisionShape &first, const btTransform &firstPlace, const btCollisionShape &second,
						 const btTransform &secondPlace, btScalar limit)
{
	if (first.isCompound())
		return CompoundSeparation(static_cast<const btCompoundShape &>(first), firstPlace, second, secondPlace, limit);
	if (second.isCompound())
		return CompoundSeparation(static_cast<const btCompoundShape &>(second), secondPlace, first, firstPlace, limit);
	if (first.isConvex() && second.isConvex())
		return ConvexSeparation(static_cast<const btConvexShape &>(first), firstPlace,
								static_cast<const btConvexShape &>(second), secondPlace);
	return 0;
}
