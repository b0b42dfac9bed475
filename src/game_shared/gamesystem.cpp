/*
 * Holds the library's ordered list of game systems and passes each event to them by calling one
 * member function pointer on every entry. Self-registering systems wait on a linked list until
 * GameSystems_InitAll moves them into the vector and initialises everything; those built later go
 * straight into the vector. The list stores plain pointers and owns no system, so each system's
 * destructor takes it off.
 */
#include "game_shared/gamesystem.h"

#include "ostrum0/dbg.h"
#ifdef CLIENT_DLL
#include "cl_dll/clientframework/clientengineservices.h"
#else
#include "dlls/entities/util/engineservices.h"
#endif

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct GameSystemList
{
	std::vector<IGameSystem *> m_Systems;
	// Self-registering systems constructed before the list was initialised, newest first.
	CAutoGameSystem *m_pAutoListHead = nullptr;
	bool m_bInitialised = false;
	bool m_bHasMapName = false;
	std::string m_MapName;
};

// A function-local static is built on first use, so systems constructed during static
// initialisation can reach it in any order.
GameSystemList &List()
{
	static GameSystemList s_List;
	return s_List;
}

// Calls the hook on each system from the first to the last; the count is read
// once, so systems appended meanwhile wait for the next broadcast.
template <typename Hook, typename... Args> void BroadcastForward(Hook hook, Args... args)
{
	std::vector<IGameSystem *> &systems = List().m_Systems;
	const size_t count = systems.size();
	// The size is checked again on each pass because a hook may remove systems.
	for (size_t i = 0; i < count && i < systems.size(); ++i)
	{
		CScopedCacheLock lock;
		(systems[i]->*hook)(args...);
	}
}

// Calls the hook from the last system to the first; systems appended meanwhile are not visited.
template <typename Hook> void BroadcastReverse(Hook hook)
{
	std::vector<IGameSystem *> &systems = List().m_Systems;
	for (size_t i = systems.size(); i-- > 0;)
	{
		// A hook may shrink the list by several entries. If the call at index 4 of five systems
		// removes three, indexes 3 and 2 are skipped and the walk resumes at 1.
		if (i >= systems.size())
			continue;
		CScopedCacheLock lock;
		(systems[i]->*hook)();
	}
}
} // namespace

IGameSystem::IGameSystem()
{
	// Completes the list's construction before that of any static system; statics are destroyed in
	// reverse order, so the list is still there for the destructor's removal.
	List();
}

IGameSystem::~IGameSystem()
{
	GameSystems_Remove(this);
}

CAutoGameSystem::CAutoGameSystem()
{
	GameSystemList &list = List();
	if (list.m_bInitialised)
	{
		// A system this late is appended without a call to its Init.
		GameSystems_Add(this);
		return;
	}
	m_pNextAutoGameSystem = list.m_pAutoListHead;
	list.m_pAutoListHead = this;
}

CAutoGameSystem::~CAutoGameSystem()
{
	// Finds the system only while it still waits; once it has moved to the vector, the base
	// destructor removes it. Walking the links themselves lets the head be unlinked like any other
	// entry.
	for (CAutoGameSystem **ppLink = &List().m_pAutoListHead; *ppLink; ppLink = &(*ppLink)->m_pNextAutoGameSystem)
	{
		if (*ppLink == this)
		{
			*ppLink = m_pNextAutoGameSystem;
			break;
		}
	}
}

void GameSystems_Add(IGameSystem *pSystem)
{
	List().m_Systems.push_back(pSystem);
}

void GameSystems_Remove(IGameSystem *pSystem)
{
	std::vector<IGameSystem *> &systems = List().m_Systems;
	auto it = std::find(systems.begin(), systems.end(), pSystem);
	if (it != systems.end())
		systems.erase(it);
}

void GameSystems_RemoveAll()
{
	// Empties the list without calling Shutdown or deleting any system.
	List().m_Systems.clear();
}

bool GameSystems_InitAll()
{
	GameSystemList &list = List();
	// Waiting systems follow those added by hand: if A, B and C were constructed in that order,
	// they are appended as C, B, A.
	for (CAutoGameSystem *pSystem = list.m_pAutoListHead; pSystem; pSystem = pSystem->m_pNextAutoGameSystem)
	{
		// A system also added by hand keeps its earlier place and is not entered twice.
		if (std::find(list.m_Systems.begin(), list.m_Systems.end(), pSystem) != list.m_Systems.end())
		{
			DevWarning(1, "AutoGameSystem already added to game system list!!!\n");
			continue;
		}
		GameSystems_Add(pSystem);
	}
	list.m_pAutoListHead = nullptr;
	// Set before the Init calls, so a system constructed inside one joins the vector directly; the
	// count below is already fixed by then, and this loop does not initialise it.
	list.m_bInitialised = true;

	const size_t count = list.m_Systems.size();
	for (size_t i = 0; i < count && i < list.m_Systems.size(); ++i)
	{
		CScopedCacheLock lock;
		if (!list.m_Systems[i]->Init())
			return false;
	}
	return true;
}

void GameSystems_ShutdownAll()
{
	BroadcastReverse(&IGameSystem::Shutdown);
}

void GameSystems_LevelInitPreEntity(const char *pszMapName)
{
	GameSystemList &list = List();
	// Stored before the broadcast so that hooks can read it. A null name becomes an empty one, and
	// the separate flag still marks a level as running.
	list.m_MapName = pszMapName ? pszMapName : "";
	list.m_bHasMapName = true;
	BroadcastForward(&IGameSystem::LevelInitPreEntity);
}

void GameSystems_LevelInitPostEntity()
{
	BroadcastForward(&IGameSystem::LevelInitPostEntity);
}

void GameSystems_LevelShutdownPreEntity()
{
	BroadcastReverse(&IGameSystem::LevelShutdownPreEntity);
}

void GameSystems_LevelShutdownPostEntity()
{
	// The name is cleared after the hooks, which can still ask for it.
	BroadcastReverse(&IGameSystem::LevelShutdownPostEntity);
	GameSystemList &list = List();
	list.m_MapName.clear();
	list.m_bHasMapName = false;
}

void GameSystems_OnSave()
{
	BroadcastForward(&IGameSystem::OnSave);
}

void GameSystems_OnRestore()
{
	BroadcastForward(&IGameSystem::OnRestore);
}

#ifdef CLIENT_DLL
void GameSystems_PreRender()
{
	BroadcastForward(&IGameSystem::PreRender);
}

void GameSystems_Update(float frametime)
{
	BroadcastForward(&IGameSystem::Update, frametime);
}
#else
void GameSystems_FrameUpdatePreEntityThink()
{
	BroadcastForward(&IGameSystem::FrameUpdatePreEntityThink);
}

void GameSystems_FrameUpdatePostEntityThink()
{
	BroadcastForward(&IGameSystem::FrameUpdatePostEntityThink);
}

void GameSystems_PreClientUpdate()
{
	BroadcastForward(&IGameSystem::PreClientUpdate);
}
#endif

int GameSystems_Count()
{
	return static_cast<int>(List().m_Systems.size());
}

IGameSystem *GameSystems_Get(int index)
{
	const std::vector<IGameSystem *> &systems = List().m_Systems;
	return index >= 0 && index < static_cast<int>(systems.size()) ? systems[static_cast<size_t>(index)] : nullptr;
}

const char *GameSystems_MapName()
{
	const GameSystemList &list = List();
	// Points into the list's own string, so a caller that needs the name beyond this level must
	// copy it.
	return list.m_bHasMapName ? list.m_MapName.c_str() : nullptr;
}
