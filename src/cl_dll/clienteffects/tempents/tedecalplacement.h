// How the decal kinds put their decal into the world: through the engine's
// effects service, the entity's own decal operation or the static-prop
// service. Both the receivers and the local forms of the temporary-entity
// system place them here. "r_decals" switches most kinds off: those taking
// the variable place nothing when it exists and is 0, and ignore it when the
// engine has none.
#pragma once

#include "ostrum1/mathlib/vector.h"

class ConVar;

// The engine's "r_decals"; null when it has none.
ConVar *FindDecalsVar();
// True unless the variable exists and is 0.
bool DecalsSwitchedOn(const ConVar *pDecals);

// On the brush entity (or the world) of the index; a missing entity prints
// "Decal: entity = %i" to the developer console and places nothing.
void PlaceBSPDecal(const ConVar *pDecals, const Vector &position, int entity, int index);
// On the world's geometry.
void PlaceWorldDecal(const ConVar *pDecals, const Vector &position, int index);
// On the entity with its right side along the axis.
void PlaceFootprintDecal(const ConVar *pDecals, const Vector &origin, const Vector &right, int entity, int index);
// On the entity (a static prop when the entity is the world and the hit box is
// not 0) from start to position; "r_decals" is not consulted.
void PlaceEntityDecal(const Vector &position, const Vector &start, int entity, int hitbox, int index);
// Where the ray from the position along the angles meets something within the
// distance; "r_decals" is not consulted.
void PlaceProjectedDecal(const Vector &position, const QAngle &angles, float distance, int index);
// The player's spray logo on the entity; nothing for a player without one.
void PlacePlayerDecal(const Vector &position, int player, int entity);
