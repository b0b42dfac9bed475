/*
 * Picks a prop's multiplayer mode by volume before mass, so a heavy box that is small enough still
 * becomes client side.
 */
#include "game_shared/physics/propdata/multiplayerphysicsmode.h"

#include "game_shared/physics/imultiplayerphysics.h"

int MultiplayerPhysicsModeFor(const Vector &size, float mass, float minimumSize)
{
	if (minimumSize * minimumSize * minimumSize > size.x * size.y * size.z)
		return PHYSICS_MULTIPLAYER_CLIENTSIDE;
	if (mass < MULTIPLAYER_PUSHAWAY_MASS_LIMIT)
		return PHYSICS_MULTIPLAYER_NON_SOLID;
	return PHYSICS_MULTIPLAYER_SOLID;
}
