// The client's physics under the names the shared physics code uses: the
// physics interfaces of the client's physics system and its level
// environment; the shared routines making and destroying objects for client
// entities (physmodelcreate.h, physmodelsolid.h) answer to these.
#pragma once

#include "game_shared/physics/physmodelcreate.h"
#include "game_shared/physics/physmodelsolid.h"
#include "interfaces/iqphysics.h"

class IQPhysicsCollision;

// "QPhysics030" and "QPhysicsCollision007" as the client's physics system
// connected them; null before.
extern IQPhysics *g_pPhysics;
extern IQPhysicsCollision *physcollision;
// The client's level environment; null while no level runs.
extern IPhysicsEnvironment *physenv;
