// How deep an entity stands in liquid, as the server's and the client's
// simulations probe it: the contents at the bottom centre of its collision box,
// then at its centre and at its eyes.
#pragma once

#include "interfaces/contents.h"
#include "ostrum1/mathlib/vector.h"

// The water level of the entity: 0 with its feet dry, 1 to the feet, 2 to its
// centre, 3 to the eyes; a point-sized entity is at 3 as soon as its feet are
// in. waterType becomes the contents at the feet when they are in liquid, else
// 0. pointContents(point) answers the contents at a point.
template <typename Entity, typename PointContents>
int ProbeWaterLevel(Entity *pEntity, const PointContents &pointContents, int &waterType)
{
	Vector point;
	pEntity->CollisionProp()->NormalizedToWorldSpace(Vector(0.5f, 0.5f, 0.0f), &point);
	waterType = 0;
	const int contents = pointContents(point);
	if (!(contents & MASK_LIQUID))
		return 0;
	waterType = contents;
	if (pEntity->CollisionProp()->BoundingRadius() == 0.0f)
		return 3;
	point.z = pEntity->WorldSpaceCenter().z;
	if (!(pointContents(point) & MASK_LIQUID))
		return 1;
	point.z = pEntity->EyePosition().z;
	return (pointContents(point) & MASK_LIQUID) ? 3 : 2;
}
