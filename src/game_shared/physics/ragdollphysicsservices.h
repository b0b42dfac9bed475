// What the ragdoll code uses of the physics of the library it is built into:
// the physics interfaces and the level's environment, surface indices, model
// collision sets and object destruction. The server and the client each give
// them under the same names.
#pragma once

#include "game_shared/physics/physicsside.h"
#include "game_shared/physics/physmodelcreate.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/physics/solidsetdefaults.h"
