/*
 * Finds the gap between two placed Bullet shapes, trying the cheap tests before GJK.
 * ShapeSeparation splits compounds through CompoundSeparation, which calls it back for each child
 * that lies near enough, and then tries a box-like shape against the other's world bounds. Convex
 * pairs that this leaves undecided go to ConvexSeparation. The box tests rest on the inner and
 * outer half sizes from ShapeIsBox, and CPlacedShapeBox repeats the inner test for one box against
 * many bounds.
 */
#include "qphysics/collision/shapeseparation.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <limits>

// A hull's margin rounds its edges, so only its core is surely inside.
bool ShapeIsBox(const btCollisionShape &shape, ShapeBox_t &box)
{
	if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
	{
		// Bullet counts a box shape's margin within its stated size, so the inner and outer half
		// sizes are the same.
		const btVector3 half = static_cast<const btBoxShape &>(shape).getHalfExtentsWithMargin();
		box = {btVector3(0, 0, 0), half, half};
		return true;
	}
	if (shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE)
		return false;
	const auto &hull = static_cast<const btConvexHullShape &>(shape);
	if (hull.getNumPoints() != 8)
		return false;
	btVector3 mins = hull.getUnscaledPoints()[0], maxs = mins;
	for (int i = 1; i < 8; ++i)
	{
		mins.setMin(hull.getUnscaledPoints()[i]);
		maxs.setMax(hull.getUnscaledPoints()[i]);
	}
	// One bit for each corner of the bounds that a point has been found on.
	int corners = 0;
	for (int i = 0; i < 8; ++i)
	{
		const btVector3 &point = hull.getUnscaledPoints()[i];
		int corner = 0;
		for (int axis = 0; axis < 3; ++axis)
		{
			// The comparison is exact: a point off the bounds by a rounding error makes the hull
			// count as no box, and the pair then goes the slower way through GJK.
			if (point[axis] != mins[axis] && point[axis] != maxs[axis])
				return false;
			// x, y and z at their maximum give 1, 2 and 4: a point at maximum x and z but minimum
			// y is corner 5 and sets bit 32 in the mask.
			corner |= point[axis] == maxs[axis] ? 1 << axis : 0;
		}
		corners |= 1 << corner;
	}
	// Eight points fill the mask only when no corner repeats. A flat hull fails too, since on its
	// flat axis each point equals the maximum and half of the corners never appear. Scaled hulls
	// are refused because the points were read unscaled.
	if (corners != 0xff || hull.getLocalScaling() != btVector3(1, 1, 1))
		return false;
	const btVector3 half = (maxs - mins) * btScalar(0.5);
	const btScalar margin = hull.getMargin();
	// Points from 0 to 2 with a margin of 0.04 give centre 1, inner half size 1 and outer 1.04.
	box = {(mins + maxs) * btScalar(0.5), half, half + btVector3(margin, margin, margin)};
	return true;
}

bool ShapeHoldsOneBox(const btCollisionShape &shape, ShapeBox_t &box, btTransform &childPlace)
{
	if (!shape.isCompound())
	{
		childPlace.setIdentity();
		return ShapeIsBox(shape, box);
	}
	const auto &compound = static_cast<const btCompoundShape &>(shape);
	// A compound inside the compound is not followed: ShapeIsBox then returns false for the child.
	if (compound.getNumChildShapes() != 1)
		return false;
	childPlace = compound.getChildTransform(0);
	return ShapeIsBox(*compound.getChildShape(0), box);
}

bool BoxesWithin(const btCollisionShape &first, const btTransform &firstPlace, const btCollisionShape &second,
				 const btTransform &secondPlace, btScalar limit)
{
	btVector3 firstMins, firstMaxs, secondMins, secondMaxs;
	first.getAabb(firstPlace, firstMins, firstMaxs);
	second.getAabb(secondPlace, secondMins, secondMaxs);
	// Growing one side is enough to allow a gap of `limit` on each axis: with a limit of 0.1,
	// bounds ending at 1 and starting at 1.05 still meet.
	const btVector3 slack(limit, limit, limit);
	return TestAabbAgainstAabb2(firstMins - slack, firstMaxs + slack, secondMins, secondMaxs);
}

namespace
{
// The reach along each of the box's own axes of world bounds of the half size.
btVector3 ShapeBoxReach(const btMatrix3x3 &axes, const btVector3 &half)
{
	// The columns of the matrix are the box's axes in the world, so each sum projects the half
	// size onto one of them. Half sizes of 1 seen from a box turned 45 degrees about z reach 1.414
	// along its x and y and 1 along its z.
	btVector3 reach;
	for (int axis = 0; axis < 3; ++axis)
		reach[axis] = btFabs(axes[0][axis]) * half.x() + btFabs(axes[1][axis]) * half.y() + btFabs(axes[2][axis]) * half.z();
	return reach;
}

// A box shape against another shape's bounds, seen along the box's own axes:
// bounds inside overlap it (0); bounds farther than `limit` beyond one of its
// faces are that far at least; otherwise nothing is decided (-1).
btScalar BoxAgainstBounds(const ShapeBox_t &box, const btTransform &place, const btCollisionShape &other,
						  const btTransform &otherPlace, btScalar limit)
{
	btVector3 mins, maxs;
	other.getAabb(otherPlace, mins, maxs);
	const btVector3 centre = place.invXform((mins + maxs) * btScalar(0.5)) - box.m_vecCentre;
	const btVector3 reach = ShapeBoxReach(place.getBasis(), (maxs - mins) * btScalar(0.5));
	bool bInside = true;
	for (int axis = 0; axis < 3; ++axis)
	{
		// With the centre 5 away, a reach of 1 and an outer half size of 2 the gap is 2. The true
		// distance may be larger, as this looks along one axis.
		const btScalar gap = btFabs(centre[axis]) - reach[axis] - box.m_vecOuter[axis];
		if (gap > limit)
			return gap;
		// The bounds must fit on all three axes; since they enclose the other shape, that shape
		// then overlaps the box.
		bInside = bInside && btFabs(centre[axis]) + reach[axis] <= box.m_vecInner[axis];
	}
	return bInside ? 0 : -1;
}

btScalar ConvexSeparation(const btConvexShape &first, const btTransform &firstPlace, const btConvexShape &second,
						  const btTransform &secondPlace)
{
	btGjkEpaSolver2::sResults results;
	// The line between the origins is just GJK's first search direction.
	const btVector3 guess = secondPlace.getOrigin() - firstPlace.getOrigin();
	// Without margins GJK sees the shapes' cores; failing means they overlap
	// (or touch so closely that GJK cannot tell).
	if (!btGjkEpaSolver2::Distance(&first, firstPlace, &second, secondPlace, guess, results))
		return 0;
	// Cores 0.1 apart with margins of 0.04 each leave 0.02; cores 0.05 apart have overlapping
	// margins and give 0.
	return std::max<btScalar>(results.distance - first.getMargin() - second.getMargin(), 0);
}

btScalar CompoundSeparation(const btCompoundShape &compound, const btTransform &place, const btCollisionShape &other,
							const btTransform &otherPlace, btScalar limit)
{
	// Stays at this huge value when the compound is empty or each child is skipped, which callers
	// read as farther than the limit.
	btScalar nearest = std::numeric_limits<btScalar>::max();
	// Nothing can be nearer than 0, so the first overlapping child ends the search.
	for (int i = 0; i < compound.getNumChildShapes() && nearest > 0; ++i)
	{
		const btCollisionShape &child = *compound.getChildShape(i);
		const btTransform childPlace = place * compound.getChildTransform(i);
		// A lone child's box is the compound's, which the caller found overlapping.
		if (compound.getNumChildShapes() == 1 || BoxesWithin(child, childPlace, other, otherPlace, limit))
			nearest = std::min(nearest, ShapeSeparation(child, childPlace, other, otherPlace, limit));
	}
	return nearest;
}
} // namespace

// Only an exact identity basis counts as aligned; a slightly turned box takes the longer path,
// which is right for any rotation.
CPlacedShapeBox::CPlacedShapeBox(const ShapeBox_t &box, const btTransform &place)
	: m_Box(box), m_Place(place), m_bAligned(place.getBasis() == btMatrix3x3::getIdentity())
{
	const btVector3 centre = place(box.m_vecCentre);
	m_vecInnerMins = centre - box.m_vecInner;
	m_vecInnerMaxs = centre + box.m_vecInner;
}

// The inner test of BoxAgainstBounds for a turned box. False means that the bounds are not wholly
// inside, not that they are apart from it.
bool CPlacedShapeBox::TurnedHolds(const btVector3 &mins, const btVector3 &maxs) const
{
	const btVector3 centre = m_Place.invXform((mins + maxs) * btScalar(0.5)) - m_Box.m_vecCentre;
	const btVector3 reach = ShapeBoxReach(m_Place.getBasis(), (maxs - mins) * btScalar(0.5));
	for (int axis = 0; axis < 3; ++axis)
	{
		if (btFabs(centre[axis]) + reach[axis] > m_Box.m_vecInner[axis])
			return false;
	}
	return true;
}

btScalar ShapeSeparation(const btCollisionShape &first, const btTransform &firstPlace, const btCollisionShape &second,
						 const btTransform &secondPlace, btScalar limit)
{
	if (first.isCompound())
		return CompoundSeparation(static_cast<const btCompoundShape &>(first), firstPlace, second, secondPlace, limit);
	// Swapping the two shapes is harmless because the gap is the same seen from either side.
	if (second.isCompound())
		return CompoundSeparation(static_cast<const btCompoundShape &>(second), secondPlace, first, firstPlace, limit);
	if (first.isConvex() && second.isConvex())
	{
		// Negative means undecided, so the second shape's box is tried only when the first gave no
		// answer, and GJK runs only when neither did.
		btScalar decided = -1;
		ShapeBox_t box;
		if (ShapeIsBox(first, box))
			decided = BoxAgainstBounds(box, firstPlace, second, secondPlace, limit);
		if (decided < 0 && ShapeIsBox(second, box))
			decided = BoxAgainstBounds(box, secondPlace, first, firstPlace, limit);
		if (decided >= 0)
			return decided;
		return ConvexSeparation(static_cast<const btConvexShape &>(first), firstPlace,
								static_cast<const btConvexShape &>(second), secondPlace);
	}
	return 0;
}
