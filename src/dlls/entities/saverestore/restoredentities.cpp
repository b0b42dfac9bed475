#include "dlls/entities/saverestore/restoredentities.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/ehandle.h"
#include "game_shared/gamesystem.h"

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
} // namespace

void BeginRestoreEntities()
{
	g_bRestoring = true;
	RestoredEntities().clear();
}

void QueueRestoredEntity(CBaseEntity *pEntity)
{
	if (pEntity)
		RestoredEntities().emplace_back(pEntity);
}

void EndRestoreEntities()
{
	std::vector<EHANDLE> entities;
	entities.swap(RestoredEntities());
	for (auto it = entities.rbegin(); it != entities.rend(); ++it)
	{
		CBaseEntity *pEntity = it->Get();
		if (pEntity && !pEntity->IsDormant())
			pEntity->OnRestore();
	}
	GameSystems_OnRestore();
	g_bRestoring = false;
}

bool IsRestoringEntities()
{
	return g_bRestoring;
}
