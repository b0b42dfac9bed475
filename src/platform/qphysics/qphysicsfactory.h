// The physics module's three services and the factory that answers for them:
// "QPhysics030", "QPhysicsCollision007" and "QPhysicsSurfaceProps001".
// qphysics.so exports the factory as its CreateInterface.
#pragma once

#include "ostrum1/interface/interface.h"

class CPhysicsSurfaceProps;

InterfaceFactory QPhysicsFactory();
// The module's surface table, which its bodies read their friction from.
CPhysicsSurfaceProps &PhysicsSurfaceProps();
