/*
 * Registers the client's save block handlers with the game's block set and defines the one for
 * view effects. That handler writes a version number as its header and leaves the data itself to
 * g_pViewEffects. On load, PreRestore clears a flag, ReadRestoreHeaders sets it when the version
 * matches, and Restore acts on it, so the three have to run in that order.
 */
#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"

#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"
#include "cl_dll/view/ivieweffects.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savegamedata.h"
#include "game_shared/saverestore/saverestoreblockset.h"

namespace
{
// The screen shakes and fades; a level transition keeps the ones running.
class CViewEffectsSaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	// Change this number whenever the data written by SaveEffects changes its layout. Only an
	// equal number is accepted on load, so a block marked 1 is skipped instead of being misread.
	static constexpr short VIEW_EFFECTS_SAVE_VERSION = 2;

	const char *GetBlockName() override { return "ViewEffects"; }

	void WriteSaveHeaders(ISave *pSave) override { pSave->WriteShort(&VIEW_EFFECTS_SAVE_VERSION); }

	void Save(ISave *pSave) override { g_pViewEffects->SaveEffects(pSave); }

	// One static handler serves every load; without this reset, a load whose header is not read
	// would reuse the previous load's answer.
	void PreRestore() override { m_bDoLoad = false; }

	void ReadRestoreHeaders(IRestore *pRestore) override
	{
		m_bDoLoad = pRestore->ReadShort() == VIEW_EFFECTS_SAVE_VERSION;
	}

	void Restore(IRestore *pRestore, bool) override
	{
		// A nonzero fUseLandmark marks a level transition, where the saved effects stay unread.
		// Without game information the load counts as an ordinary one.
		const CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
		if (!m_bDoLoad || (pInfo && pInfo->fUseLandmark != 0))
			return;
		g_pViewEffects->RestoreEffects(pRestore);
	}

private:
	bool m_bDoLoad = false;
};

CViewEffectsSaveRestoreBlockHandler g_ViewEffectsSaveRestoreBlockHandler;
} // namespace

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
