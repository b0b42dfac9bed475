// ShapeSeparation: how far apart two placed Bullet shapes are (margins
// included), found by GJK alone: overlapping shapes give 0 with no depth
// worked out. It answers whether two bodies overlap at the cost of a distance
// query, for pairs that need no contact points.
#pragma once

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

// The gap between the shapes in metres, 0 when they overlap. Compound shapes
// are taken piece by piece; pieces whose boxes are more than `limit` apart
// are skipped, so a result above `limit` only says that the gap is larger. A
// shape that is neither convex nor compound counts as overlapping whatever
// its box reaches.
btScalar ShapeSeparation(const btCollisionShape &first, const btTransform &firstPlace, const btCollisionShape &second,
						 const btTransform &secondPlace, btScalar limit);
