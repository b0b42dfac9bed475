/*
 * Keeps one shared pointer, null at load, and never deletes what it points to.
 */
#include "cl_dll/clientworld/gameresources.h"

namespace
{
IGameResources *s_pGameResources = nullptr;
} // namespace

IGameResources *GetGameResources()
{
	return s_pGameResources;
}

void SetGameResources(IGameResources *pResources)
{
	s_pGameResources = pResources;
}
