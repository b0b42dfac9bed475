// Where an entity stands: whether it is stuck in something solid and where the
// water surface lies above a point.
#pragma once

class CBaseEntity;
class Vector;

// The engine's contents at a point.
int UTIL_PointContents(const Vector &point);
// The solid contents at the world-space centre of the entity's root parent; 0 for
// an entity carried by a player.
int UTIL_EntityInSolid(CBaseEntity *pEntity);
// The height of the water surface between low and high above the point's x and y,
// found to within one unit: low when low is dry, high when high is under water.
float UTIL_WaterLevel(const Vector &position, float low, float high);
