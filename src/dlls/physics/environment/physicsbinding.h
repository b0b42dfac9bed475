// The physics library's three interfaces, taken from the physics factory when
// the server library starts.
#pragma once

#include "ostrum1/interface/interface.h"

// Asks the factory for "QPhysics030", "QPhysicsCollision007" and
// "QPhysicsSurfaceProps001", in that order, and keeps each; false, with one
// line naming it, at the first one missing.
bool PhysBindLibrary(InterfaceFactory physicsFactory);
