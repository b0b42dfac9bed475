// The save game's block set: runs each phase over the registered block
// handlers and writes a table saying, by block name, where each block's header
// data and body begin, so that on load each handler finds its own block and a
// handler whose block is missing is not called.
#pragma once

#include "game_shared/saverestore/saverestoreblockhandler.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/containers/utlvector.h"

class ISaveRestoreBlockSet : public ISaveRestoreBlockHandler
{
public:
	virtual void AddBlockHandler(ISaveRestoreBlockHandler *pHandler) = 0;
	// Removes the first registration of the handler; the others keep their order.
	virtual void RemoveBlockHandler(ISaveRestoreBlockHandler *pHandler) = 0;
	// Runs the handler's restore at its block's body, base being the start of
	// the body part; nothing when the save has no block of its name.
	virtual void CallBlockHandlerRestore(ISaveRestoreBlockHandler *pHandler, int baseFilePos, IRestore *pRestore,
										 bool bCreatePlayers) = 0;

protected:
	~ISaveRestoreBlockSet() = default;
};

// Where one block lies in a save.
struct SaveRestoreBlockHeader_t
{
	CLASS_ALIASES_ROOT(SaveRestoreBlockHeader_t);
	DATADESC_DECLARE();
	virtual ~SaveRestoreBlockHeader_t() = default;

	char szName[32] = {};
	// From the start of the header part.
	int locHeader = 0;
	// From the start of the body part.
	int locBody = 0;
};

class CSaveRestoreBlockSet final : public ISaveRestoreBlockSet
{
public:
	explicit CSaveRestoreBlockSet(const char *pszName);

	const char *GetBlockName() override { return m_Name; }
	void PreSave(CSaveGameData *pSaveData) override;
	void Save(ISave *pSave) override;
	void WriteSaveHeaders(ISave *pSave) override;
	void PostSave() override;
	void PreRestore() override;
	void ReadRestoreHeaders(IRestore *pRestore) override;
	void Restore(IRestore *pRestore, bool bCreatePlayers) override;
	void PostRestore() override;

	void AddBlockHandler(ISaveRestoreBlockHandler *pHandler) override;
	void RemoveBlockHandler(ISaveRestoreBlockHandler *pHandler) override;
	void CallBlockHandlerRestore(ISaveRestoreBlockHandler *pHandler, int baseFilePos, IRestore *pRestore,
								 bool bCreatePlayers) override;

	const CUtlVector<SaveRestoreBlockHeader_t> &GetBlockHeaders() const { return m_BlockHeaders; }

private:
	// The header-table entry of a handler's block; -1 when the table has none.
	int FindHeader(ISaveRestoreBlockHandler *pHandler) const;

	char m_Name[32];
	CUtlVector<ISaveRestoreBlockHandler *> m_Handlers;
	int m_nHeaderSize = 0;
	int m_nBodySize = 0;
	CUtlVector<SaveRestoreBlockHeader_t> m_BlockHeaders;
};

// The server's one block set ("Game"), made on first use.
CSaveRestoreBlockSet &GameSaveRestoreBlockSet();
extern ISaveRestoreBlockSet *g_pGameSaveRestoreBlockSet;
