// The level's world in the physics environment of the library built: static
// objects for the world model's solids and fluid volumes.
#pragma once

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"

#include "game_shared/sharedclassnames.h"

class CBaseEntity;
class CPhysCollisionSet;

// Makes the world object (the set's first solid, static at the origin) and
// returns it, then a static object for every "solid" or "staticsolid" block
// (with the block's contents) and for every "fluid" block above index 0 (with
// a fluid controller), and gives the surface table the "materialtable" block
// as the world's material table (all zeroes without one); other blocks are
// skipped. Null without an environment or a set.
IPhysicsObject *PhysCreateWorld(CBaseEntity *pWorld, const CPhysCollisionSet *pSet,
								const physobjectparams_t &defaultParams);
