#include "dlls/entities/saverestore/restoredentities.h"

#include "dlls/entities/base/baseentity.h"
#include "game_shared/entitylist/ehandle.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iservergamedll.h"
#include "ostrum0/dbg.h"

#include <vector>

namespace
{
bool g_bRestoring = false;
// Handles, not pointers: an entity removed before its hook is passed over.
std::vector<EHANDLE> &RestoredEntities()
{
	static std::vector<EHANDLE> s_Entities;
	return s_Entities;
}

// The level's activation waits for the restore; the server's own interface
// runs it (absent where the entity framework runs without the server library).
void ActivateServer()
{
	auto *pServer = static_cast<IServerGameDLL *>(GetOwnFactory()(IFACE_NAME_SERVER_GAME, nullptr));
	if (pServer)
		pServer->ServerActivate(nullptr, 0, 0);
}
} // namespace

void BeginRestoreEntities()
{
	if (g_bRestoring)
	{
		DevMsg("BeginRestoreEntities without previous EndRestoreEntities.\n");
		gEntList.CleanupDeleteList();
	}
	RestoredEntities().clear();
	g_bRestoring = true;
}

void AddRestoredEntity(CBaseEntity *pEntity)
{
	if (pEntity)
		RestoredEntities().emplace_back(pEntity);
}

void EndRestoreEntities()
{
	if (!g_bRestoring)
		return;
	std::vector<EHANDLE> entities;
	entities.swap(RestoredEntities());
	for (auto it = entities.rbegin(); it != entities.rend(); ++it)
	{
		CBaseEntity *pEntity = it->Get();
		if (pEntity && !pEntity->IsDormant())
		{
			CScopedCacheLock lock;
			pEntity->OnRestore();
		}
	}
	GameSystems_OnRestore();
	g_bRestoring = false;
	gEntList.CleanupDeleteList();
	ActivateServer();
}

bool IsRestoringEntities()
{
	return g_bRestoring;
}
