// ISaveRestoreBlockHandler: one named block of a save game (the entities, the
// physics objects, the AI state, ...). The block set runs every phase of a save
// and of a restore over its handlers in registration order.
#pragma once

class CSaveGameData;
class IRestore;
class ISave;

class ISaveRestoreBlockHandler
{
public:
	// The block's name; a save's block table keeps at most 31 characters of it.
	virtual const char *GetBlockName() = 0;
	virtual void PreSave(CSaveGameData *pSaveData) = 0;
	// Writes the block's body.
	virtual void Save(ISave *pSave) = 0;
	// Writes the block's header data.
	virtual void WriteSaveHeaders(ISave *pSave) = 0;
	virtual void PostSave() = 0;
	virtual void PreRestore() = 0;
	virtual void ReadRestoreHeaders(IRestore *pRestore) = 0;
	virtual void Restore(IRestore *pRestore, bool bCreatePlayers) = 0;
	virtual void PostRestore() = 0;

protected:
	~ISaveRestoreBlockHandler() = default;
};

// Every phase does nothing; concrete handlers derive from it and name their block.
class CDefSaveRestoreBlockHandler : public ISaveRestoreBlockHandler
{
public:
	void PreSave(CSaveGameData *) override {}
	void Save(ISave *) override {}
	void WriteSaveHeaders(ISave *) override {}
	void PostSave() override {}
	void PreRestore() override {}
	void ReadRestoreHeaders(IRestore *) override {}
	void Restore(IRestore *, bool) override {}
	void PostRestore() override {}

protected:
	~CDefSaveRestoreBlockHandler() = default;
};
