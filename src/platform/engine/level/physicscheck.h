// "physics_check": builds a physics environment from a level alone (the
// world's solids, clip and fluid volumes, and every entity whose studio model
// has a collision part, dropped in at its origin and angles), steps it a number
// of ticks and prints where each object came to be, whether it sleeps, and a
// hash of the whole state. With a save tick the environment is saved at that
// tick into memory, destroyed, built anew from the saved records and stepped on.
#pragma once

#include "ostrum1/interface/interface.h"

#include <string>

class IQFileSystem;

// False, with a one-line reason printed, when the level, the tick counts or the
// physics module is unusable. An empty save tick saves nothing.
bool CheckLevelPhysics(IQFileSystem *pFileSystem, InterfaceFactory physicsFactory, const std::string &level,
					   const std::string &ticks, const std::string &saveTick = std::string());
