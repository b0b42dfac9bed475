/*
 * Keeps the list of self-registering game systems and calls their level hooks.
 */
#include "dlls/gameinterface/gamesystem.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<IGameSystem *> &GameSystems()
{
	// Built on first use, so systems that are globals in other files can register during static
	// initialization, whatever their order.
	static std::vector<IGameSystem *> s_Systems;
	return s_Systems;
}
} // namespace

void IGameSystem::LevelInitPreEntityAllSystems()
{
	for (IGameSystem *pSystem : GameSystems())
		pSystem->LevelInitPreEntity();
}

void IGameSystem::LevelShutdownPostEntityAllSystems()
{
	std::vector<IGameSystem *> &systems = GameSystems();
	for (auto it = systems.rbegin(); it != systems.rend(); ++it)
		(*it)->LevelShutdownPostEntity();
}

CAutoGameSystem::CAutoGameSystem()
{
	GameSystems().push_back(this);
}

CAutoGameSystem::~CAutoGameSystem()
{
	std::vector<IGameSystem *> &systems = GameSystems();
	systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}
