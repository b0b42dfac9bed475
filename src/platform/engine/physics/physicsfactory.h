// The physics factory the host hands the game libraries: it answers
// "QPhysics030", "QPhysicsCollision007" and "QPhysicsSurfaceProps001", and
// nothing the engine's own factory offers.
#pragma once

#include "ostrum1/interface/interface.h"

class CPhysicsSurfaceProps;

InterfaceFactory PhysicsFactory();
// The surface table the factory hands out, for the engine's traces.
CPhysicsSurfaceProps &PhysicsSurfaceProps();
