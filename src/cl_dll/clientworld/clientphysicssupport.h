// The client's physics under the names the shared physics code uses: the
// physics interfaces of the client's physics system, its level environment,
// surface indices, the collision sets of models and object destruction
// (physicsobjects.h).
#pragma once

#include "cl_dll/clientworld/physicsobjects.h"
#include "interfaces/iqphysics.h"

class CPhysCollisionSet;
class IQPhysicsCollision;

// "QPhysics030" and "QPhysicsCollision007" as the client's physics system
// connected them; null before.
extern IQPhysics *g_pPhysics;
extern IQPhysicsCollision *physcollision;
// The client's level environment; null while no level runs.
extern IPhysicsEnvironment *physenv;

// The surface's index in the surface table; -1 for an empty or unknown name.
int PhysSurfaceIndex(const char *pszSurfaceProp);
// Gives the surface table the level's world material table (count entries).
void PhysSetWorldMaterialTable(const int *pTable, int count);
// The collision set of the model's collision text, kept under the model's
// name; null for a model without one.
CPhysCollisionSet *PhysModelCollisionSet(int modelIndex);
