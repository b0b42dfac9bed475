#include "cl_dll/clientworld/clientworld.h"

#include <memory>

namespace
{
std::unique_ptr<C_World> g_pClientWorld;
}

void CreateClientWorld()
{
	g_pClientWorld = std::make_unique<C_World>();
}

void DestroyClientWorld()
{
	g_pClientWorld.reset();
}

C_World *GetClientWorld()
{
	return g_pClientWorld.get();
}
