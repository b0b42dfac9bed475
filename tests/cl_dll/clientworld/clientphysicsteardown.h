// The end of a suite that ran the client's physics: every client entity
// released, the level's environment and the library's model collision sets
// destroyed, and the services let go, since other suites run without them.
#pragma once

#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "interfaces/iqphysicscollision.h"

namespace clientphysicstest
{
inline void TearDownClientPhysics()
{
	ClientEntityList().Release();
	ClientPhysicsSystem().DestroyEnvironment();
	ClientPhysicsSystem().GetCollision()->DestroyAllModelCollisionSets();
	ClientPhysicsSystem().Connect(nullptr);
}
} // namespace clientphysicstest
