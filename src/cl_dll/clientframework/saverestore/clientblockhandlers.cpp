#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"

#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"
#include "game_shared/saverestore/saverestoreblockset.h"

namespace
{
class CPhysSaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "Physics"; }
};

class CViewEffectsSaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "ViewEffects"; }
};

CPhysSaveRestoreBlockHandler g_PhysSaveRestoreBlockHandler;
CViewEffectsSaveRestoreBlockHandler g_ViewEffectsSaveRestoreBlockHandler;
} // namespace

ISaveRestoreBlockHandler *GetPhysSaveRestoreBlockHandler()
{
	return &g_PhysSaveRestoreBlockHandler;
}

ISaveRestoreBlockHandler *GetViewEffectsRestoreBlockHandler()
{
	return &g_ViewEffectsSaveRestoreBlockHandler;
}

void AddClientSaveBlockHandlers()
{
	// A start-up run again registers each block once.
	RemoveClientSaveBlockHandlers();
	g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
	g_pGameSaveRestoreBlockSet->AddBlockHandler(GetPhysSaveRestoreBlockHandler());
	g_pGameSaveRestoreBlockSet->AddBlockHandler(GetViewEffectsRestoreBlockHandler());
}

void RemoveClientSaveBlockHandlers()
{
	g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetViewEffectsRestoreBlockHandler());
	g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetPhysSaveRestoreBlockHandler());
	g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
}
