// What the ragdoll code uses of the physics of the library it is built into:
// the physics interfaces and the level's environment, surface indices, model
// collision sets and object destruction. The server and the client each give
// them under the same names.
#pragma once

#include "game_shared/physics/solidsetdefaults.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientworld/clientphysicssupport.h"
#else
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/solids/physmodelcreate.h"
#include "dlls/physics/solids/physmodelsolid.h"
#endif
