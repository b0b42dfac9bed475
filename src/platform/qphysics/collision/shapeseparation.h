// ShapeSeparation: how far apart two placed Bullet shapes are (margins
// included), found by GJK alone: overlapping shapes give 0 with no depth
// worked out. It answers whether two bodies overlap at the cost of a distance
// query, for pairs that need no contact points. A box-like shape is first
// tried against the other shape's bounds, which often decides at once.
#pragma once

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

// A box in a shape's own space: bounds inside `m_vecInner` (about the
// centre) surely overlap the shape; bounds beyond `m_vecOuter` are surely
// apart from it.
struct ShapeBox_t
{
	btVector3 m_vecCentre;
	btVector3 m_vecInner;
	btVector3 m_vecOuter;
};

// Whether the shape is a box: a box shape, or a hull whose eight corners are
// those of its bounds (a brush); if so, its box.
bool ShapeIsBox(const btCollisionShape &shape, ShapeBox_t &box);

// The same for a shape that is a box or a compound of one child that is a
// box; `childPlace` is where the box lies in the shape.
bool ShapeHoldsOneBox(const btCollisionShape &shape, ShapeBox_t &box, btTransform &childPlace);

// Whether the shapes' bounds where they are placed, the first's grown by
// `limit` on every side, overlap.
bool BoxesWithin(const btCollisionShape &first, const btTransform &firstPlace, const btCollisionShape &second,
				 const btTransform &secondPlace, btScalar limit);

// A shape's box placed in the world, asked about many bounds in turn.
class CPlacedShapeBox
{
public:
	CPlacedShapeBox(const ShapeBox_t &box, const btTransform &place);
	// Whether bounds given in the world lie inside the box.
	bool Holds(const btVector3 &mins, const btVector3 &maxs) const
	{
		if (!m_bAligned)
			return TurnedHolds(mins, maxs);
		return m_vecInnerMins.x() <= mins.x() && m_vecInnerMins.y() <= mins.y() && m_vecInnerMins.z() <= mins.z() &&
			   maxs.x() <= m_vecInnerMaxs.x() && maxs.y() <= m_vecInnerMaxs.y() && maxs.z() <= m_vecInnerMaxs.z();
	}

private:
	bool TurnedHolds(const btVector3 &mins, const btVector3 &maxs) const;

	ShapeBox_t m_Box;
	btTransform m_Place;
	// A box along the world's axes holds the bounds within these.
	bool m_bAligned;
	btVector3 m_vecInnerMins;
	btVector3 m_vecInnerMaxs;
};

// The gap between the shapes in metres, 0 when they overlap. Compound shapes
// are taken child by child; children whose boxes are more than `limit` apart
// are skipped, so a result above `limit` only says that the gap is larger. A
// shape that is neither convex nor compound counts as overlapping whatever
// its box reaches.
btScalar ShapeSeparation(const btCollisionShape &first, const btTransform &firstPlace, const btCollisionShape &second,
						 const btTransform &secondPlace, btScalar limit);
