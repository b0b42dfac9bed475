// CEntitySaveRestoreBlockHandler: the "Entities" block of the client's save
// data. Its table has a row for every networked client entity and for every
// client-only entity that takes part in saves (capability FCAP_SAVE_CLIENT_ONLY);
// only client-only entities carry a class name and come back on load, the
// network brings the others. Save data is outside input: a table or entity
// data that does not fit the block abandons the client restore with one
// message and releases what the restore created.
#pragma once

#include "dlls/entities/base/entityflags.h"
#include "game_shared/saverestore/entitysaveutils.h"
#include "game_shared/saverestore/saverestoreblockhandler.h"
#include "game_shared/saverestore/savegamedata.h"

#include <vector>

class C_BaseEntity;

class CEntitySaveRestoreBlockHandler final : public ISaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "Entities"; }
	void PreSave(CSaveGameData *pSaveData) override;
	void Save(ISave *pSave) override;
	void WriteSaveHeaders(ISave *pSave) override;
	void PostSave() override;
	void PreRestore() override;
	void ReadRestoreHeaders(IRestore *pRestore) override;
	void Restore(IRestore *pRestore, bool bCreatePlayers) override;
	void PostRestore() override {}

	// Once every block is read and has ended its restore (the "Physics" block
	// has given the restored entities their physics objects): OnRestore of
	// each entity the restore made, then the game systems' restore and the
	// HUD's reset. Nothing after an abandoned restore.
	void FinishRestore();

	// Gives up the restore under way: prints one message (only the first
	// refusal of a restore speaks), releases the entities it created and forgets
	// the table. Nothing is restored until the next restore begins.
	void AbandonRestore(const char *pszReason);
	// Whether the restore under way was abandoned.
	bool IsRestoreAbandoned() const { return m_bAbandoned; }

	IEntitySaveUtils *GetSaveUtils() { return &m_SaveUtils; }

private:
	// Calls fn on every networked entity (indices 0 through the highest) and
	// then on every client-only entity that takes part in saves, in list order.
	template <typename Fn> void ForEachSavedEntity(Fn fn);
	// Recreates the row's client-only entity and restores it; false when the
	// restore had to be abandoned.
	bool RestoreRow(IRestore *pRestore, entitytable_t &row);

	CEntitySaveUtils m_SaveUtils;
	std::vector<entitytable_t> m_Table;
	// The entities the restore under way created.
	std::vector<EHANDLE> m_Created;
	// The game information of the restore under way; null before one.
	CSaveGameInfo *m_pRestoreInfo = nullptr;
	bool m_bAbandoned = false;
	// The rows were restored whole: FinishRestore finishes the entities.
	bool m_bRestoredRows = false;
};

CEntitySaveRestoreBlockHandler &EntitySaveRestoreBlockHandler();
ISaveRestoreBlockHandler *GetEntitySaveRestoreBlockHandler();

// Fills the next row for the entity (or for none: handle and save index -1)
// and advances the row counter.
void AddEntityToSaveTable(C_BaseEntity *pEntity, CSaveGameData *pSaveData, int &nRow);
// Restores one entity as the save data's current entity, under the engine's
// model-cache lock; whether the entity still exists afterwards. *pbReadWhole
// (when given) tells whether its data read whole.
bool RestoreClientEntity(C_BaseEntity *pEntity, IRestore *pRestore, bool *pbReadWhole = nullptr);
