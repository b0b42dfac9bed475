// The fire system's free functions: finding fires in a sphere, starting fires
// where they may burn, heating and cooling the fires of an area, and the damage
// box of a fire.
#pragma once

#include "dlls/effects/fire/fire.h"

class CBaseEntity;
class Vector;

// The fires (burning or, unless bOnlyBurning, any) whose origins lie within the
// radius, at most capacity of them; their number.
int FireSystem_GetFiresInSphere(CFire **pList, int capacity, bool bOnlyBurning, const Vector &centre, float radius);
// True when no burning fire lies within the radius.
bool FireSystem_IsValidFirePosition(const Vector &position, float radius);
// For plasma, whether a 40 x 40 x 20 box at the position meets something solid;
// natural fires are never in a wall.
bool FireSystem_IsFireInWall(const Vector &position, int fireType);
// Whether a fire may start at the position, which may be moved a little off a
// wall; flag 0x10 skips the ground test.
bool FireSystem_CanAddFire(Vector *pPosition, float separation, int fireType, int flags);
// Starts a fire that removes itself when out, or, where a burning fire is too
// near, heats that one instead (and answers false).
bool FireSystem_StartFire(const Vector &position, float size, float attackTime, float fuel, int flags,
						  CBaseEntity *pOwner, int fireType = FIRE_NATURAL);
// The same at the entity's origin.
bool FireSystem_StartFire(CBaseEntity *pEntity, float size, float attackTime, float fuel, int flags,
						  CBaseEntity *pOwner, int fireType = FIRE_NATURAL);
// Every fire within the radius (at most 32) gets the heat.
void FireSystem_AddHeatInRadius(const Vector &centre, float radius, float heat);
// Every fire within the radius (at most 32) is cooled by (1 - rate) x
// "fire_extscale"; always false, nothing is reported back.
bool FireSystem_ExtinguishInRadius(const Vector &centre, float radius, float rate);
// Half the burning box of a burning fire, true; zero and false for anything else.
bool FireSystem_GetFireDamageDimensions(CBaseEntity *pEntity, Vector *pMins, Vector *pMaxs);
