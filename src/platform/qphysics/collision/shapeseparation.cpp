#include "qphysics/collision/shapeseparation.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <limits>

namespace
{
// A box against another shape's bounds, seen along the box's own axes: the
// bounds inside the box overlap it (0); bounds beyond one of its faces by more
// than `limit` are that far at least; otherwise nothing is decided (-1).
btScalar BoxAgainstBounds(const btBoxShape &box, const btTransform &place, const btCollisionShape &other,
						  const btTransform &otherPlace, btScalar limit)
{
	btVector3 mins, maxs;
	other.getAabb(otherPlace, mins, maxs);
	const btVector3 centre = place.invXform((mins + maxs) * btScalar(0.5));
	const btVector3 half = (maxs - mins) * btScalar(0.5);
	const btVector3 boxHalf = box.getHalfExtentsWithMargin();
	const btMatrix3x3 &axes = place.getBasis();
	bool bInside = true;
	for (int axis = 0; axis < 3; ++axis)
	{
		const btScalar reach = btFabs(axes[0][axis]) * half.x() + btFabs(axes[1][axis]) * half.y() +
							   btFabs(axes[2][axis]) * half.z();
		const btScalar gap = btFabs(centre[axis]) - reach - boxHalf[axis];
		if (gap > limit)
			return gap;
		bInside = bInside && btFabs(centre[axis]) + reach <= boxHalf[axis];
	}
	return bInside ? 0 : -1;
}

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
	{
		btScalar decided = -1;
		if (first.getShapeType() == BOX_SHAPE_PROXYTYPE)
			decided = BoxAgainstBounds(static_cast<const btBoxShape &>(first), firstPlace, second, secondPlace, limit);
		else if (second.getShapeType() == BOX_SHAPE_PROXYTYPE)
			decided = BoxAgainstBounds(static_cast<const btBoxShape &>(second), secondPlace, first, firstPlace, limit);
		if (decided >= 0)
			return decided;
		return ConvexSeparation(static_cast<const btConvexShape &>(first), firstPlace,
								static_cast<const btConvexShape &>(second), secondPlace);
	}
	return 0;
}
