// Where an entity stands: whether it is stuck in something solid, where it comes
// to rest when dropped, whether it stands on firm ground, where the water surface
// lies above a point, and turning, predicting and clamping positions.
#pragma once

class CBaseEntity;
class ITraceFilter;
class Vector;

// The engine's contents at a point.
int UTIL_PointContents(const Vector &point);
// The solid contents at the world-space centre of the entity's root parent; 0 for
// an entity carried by a player.
int UTIL_EntityInSolid(CBaseEntity *pEntity);
// The height of the water surface between low and high above the point's x and y,
// found to within one unit: low when low is dry, high when high is under water.
float UTIL_WaterLevel(const Vector &position, float low, float high);
// The height where a line from high down to low above the point meets water.
float UTIL_FindWaterSurface(const Vector &position, float low, float high);

// Sweeps the entity down up to 256 units and rests it on what it meets, which
// becomes its ground: 1 when it came to rest, 0 when nothing is below, -1 when
// it is stuck in solid.
int UTIL_DropToFloor(CBaseEntity *pEntity, unsigned int mask);
// Whether the entity's bottom rests on ground no more than a step below it all
// over: all four bottom corners in solid, or the centre and every corner within
// a step of the centre's ground. A null filter ignores the entity itself.
bool UTIL_CheckBottom(CBaseEntity *pEntity, ITraceFilter *pFilter, float stepSize);

// Turns the entity to face the target's origin; false without both.
bool UTIL_PointAtEntity(CBaseEntity *pEntity, CBaseEntity *pTarget);
// The same for the first entity of that name, reporting one it cannot find.
void UTIL_PointAtNamedEntity(CBaseEntity *pEntity, const char *pszTargetName);
// Where the entity will be after the time at its present velocity.
void UTIL_PredictedPosition(CBaseEntity *pEntity, float seconds, Vector *pPosition);
// Clamps origin + offset into -extents..+extents on each axis and recomputes the
// offset from the clamped point.
void UTIL_ClampOffsetIntoBox(Vector &offset, const Vector &origin, const Vector &extents);
