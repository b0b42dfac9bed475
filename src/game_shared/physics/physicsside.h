// What the shared physics routines take from the library they are built into:
// its physics globals (physics and collision interfaces, the level's
// environment, model information) and the few things each side does its own
// way, given by each side under these names.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "interfaces/iqphysics.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#include "interfaces/iqmodelinfoclient.h"
#else
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#endif

class CPhysCollide;
class IQPhysicsSurfaceProps;
struct traceresult_t;

// The name a body made for the entity takes: its model's name ("" without an entity).
const char *PhysEntityModelName(CBaseEntity *pEntity);
// The surface table of the library's physics; null before start-up.
IQPhysicsSurfaceProps *PhysSurfaceTable();
// The pairs of objects or entities whose collisions are off; null while no level runs.
IPhysicsObjectPairHash *PhysEntityPairHash();
// The library's tracking of the objects it made: an object of a model, of a
// kept box, of any other collision model, and one about to be destroyed.
void PhysTrackModelObject(IPhysicsObject *pObject, int modelIndex);
void PhysTrackBoxObject(IPhysicsObject *pObject, CPhysCollide *pBox);
void PhysTrackCustomObject(IPhysicsObject *pObject);
void PhysUntrackObject(IPhysicsObject *pObject);
// A line through the library's world that stops at the contents, passing
// through the entity (none: nothing is passed through).
void PhysTraceLine(const Vector &start, const Vector &end, unsigned int contentsMask, CBaseEntity *pIgnore,
				   traceresult_t &trace);
