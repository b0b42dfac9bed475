// CEntitySaveRestoreBlockHandler: the "Entities" block of a save game. Its
// header data is a table with one row per entity (class, edict, where its data
// lies); its body is each entity's fields. On load every entity is created
// first and restored afterwards, so that references between entities find
// their entity already there.
#pragma once

#include "game_shared/saverestore/entitysaveutils.h"
#include "game_shared/saverestore/saverestoreblockhandler.h"
#include "game_shared/saverestore/savegamedata.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CBaseEntity;

class CEntitySaveRestoreBlockHandler final : public ISaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "Entities"; }
	void PreSave(CSaveGameData *pSaveData) override;
	void Save(ISave *pSave) override;
	void WriteSaveHeaders(ISave *pSave) override;
	void PostSave() override;
	void PreRestore() override {}
	void ReadRestoreHeaders(IRestore *pRestore) override;
	void Restore(IRestore *pRestore, bool bCreatePlayers) override;
	void PostRestore() override {}

	// Restores the entity's data and settles it against the global states;
	// 0 to keep it, -1 to remove it.
	int RestoreEntity(CBaseEntity *pEntity, IRestore *pRestore, entitytable_t *pRow);
	// Reads the entity's fields and spawns or precaches it; whether it still exists.
	bool RestoreEntityData(CBaseEntity *pEntity, IRestore *pRestore);
	// Builds the table: one row per entity of the list, in list order.
	void CollectEntities(CSaveGameData *pSaveData);

	// Level transitions: restores a travelling global entity's saved fields into
	// its counterpart of the new level, which takes the row; 1 when merged, 0 when
	// the global comes from another level or has no counterpart.
	int MergeGlobalEntity(CBaseEntity *pEntity, CSaveGameData *pSaveData, entitytable_t *pRow);
	// The first entity with the global name (ignoring case), when its class is
	// the given one; null otherwise.
	CBaseEntity *FindGlobalEntity(string_t classname, string_t globalname);

	IEntitySaveUtils *GetSaveUtils() { return &m_SaveUtils; }

private:
	// First pass of a restore: creates the row's entity (and restores the world).
	void CreateRowEntity(IRestore *pRestore, entitytable_t &row, bool bCreatePlayers);
	// Restores the entity at the row's data; removes it or queues its restore hook.
	void RestoreRowEntity(CBaseEntity *pEntity, IRestore *pRestore, entitytable_t &row);

	// Rows for the record's table; they stay until the next save or load
	// replaces them, for the level-change code that reads them afterwards.
	void InstallEntityTable(CSaveGameInfo *pInfo, int count);

	CEntitySaveUtils m_SaveUtils;
	std::vector<entitytable_t> m_Table;
};

ISaveRestoreBlockHandler *GetEntitySaveRestoreBlockHandler();
CEntitySaveRestoreBlockHandler &EntitySaveRestoreBlockHandler();
IEntitySaveUtils *GetEntitySaveUtils();
// The landmark of a model in its own space: a brush model's minimum corner,
// the origin for any other model.
Vector GetModelLandmark(int modelIndex);
