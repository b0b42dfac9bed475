/*
 * Keeps one list of registered game systems and passes the game's hooks on to them. Start,
 * level-start, restore and frame hooks walk it front to back. Shutdown and level-end hooks walk it
 * back to front, so a system is torn down before those registered ahead of it, which it may rely
 * on.
 */
#include "dlls/entities/gamesystems/gamesystem.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<IGameSystem *> &Systems()
{
	// Built on first use, so a system constructed as a global in another source file can register
	// itself whatever order the globals are initialised in.
	static std::vector<IGameSystem *> s_Systems;
	return s_Systems;
}

// Calls the hook on a copy, so that a system may add or remove systems meanwhile.
template <typename Hook> void ForEachSystem(Hook hook)
{
	std::vector<IGameSystem *> systems = Systems();
	for (IGameSystem *pSystem : systems)
		(pSystem->*hook)();
}

template <typename Hook> void ForEachSystemReverse(Hook hook)
{
	std::vector<IGameSystem *> systems = Systems();
	for (auto it = systems.rbegin(); it != systems.rend(); ++it)
		((*it)->*hook)();
}
} // namespace

void IGameSystem::Add(IGameSystem *pSystem)
{
	Systems().push_back(pSystem);
}

void IGameSystem::Remove(IGameSystem *pSystem)
{
	// Drops every occurrence of the pointer; one that was not registered changes nothing.
	std::vector<IGameSystem *> &systems = Systems();
	systems.erase(std::remove(systems.begin(), systems.end(), pSystem), systems.end());
}

bool GameSystems_InitAll()
{
	std::vector<IGameSystem *> systems = Systems();
	// Stops at the first false; with no systems the result is true.
	return std::all_of(systems.begin(), systems.end(), [](IGameSystem *pSystem) { return pSystem->Init(); });
}

void GameSystems_ShutdownAll()
{
	ForEachSystemReverse(&IGameSystem::Shutdown);
}

void GameSystems_LevelInitPreEntity()
{
	ForEachSystem(&IGameSystem::LevelInitPreEntity);
}

void GameSystems_LevelInitPostEntity()
{
	ForEachSystem(&IGameSystem::LevelInitPostEntity);
}

void GameSystems_LevelShutdownPreEntity()
{
	ForEachSystemReverse(&IGameSystem::LevelShutdownPreEntity);
}

void GameSystems_LevelShutdownPostEntity()
{
	ForEachSystemReverse(&IGameSystem::LevelShutdownPostEntity);
}

void GameSystems_OnRestore()
{
	ForEachSystem(&IGameSystem::OnRestore);
}

void GameSystems_FrameUpdatePostEntityThink()
{
	ForEachSystem(&IGameSystem::FrameUpdatePostEntityThink);
}
