// The server library's main interface to the engine, "ServerGameDLL003".
#pragma once

#include "interfaces/savegamebuffer.h"

#include "ostrum1/interface/interface.h"

#define IFACE_NAME_SERVER_GAME "ServerGameDLL003"

// The engine's block of frame time, current time, maximum clients and the like.
class CServerFrameState;
class ClassTableRegistration;
struct CStandardSendProxies;
struct datadescmap_t;
struct entityslot_t;
struct fielddesc_t;

class IServerGameDLL
{
public:
	// Starts the library with the engine's three factories and its global-variables
	// block; false, with one message, when a required engine service is missing
	// or a part of the library cannot start.
	virtual bool DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory,
						 InterfaceFactory fileSystemFactory, CServerFrameState *pGlobals) = 0;
	// Starts a game: runs "game.cfg".
	virtual bool GameInit() = 0;
	// Starts a level from its entity text (unless a save game is being loaded).
	virtual bool LevelInit(const char *pszMapName, const char *pszMapEntities, const char *pszOldLevel,
						   const char *pszLandmarkName, bool loadGame, bool background) = 0;
	// Activates the level once its entities exist.
	virtual void ServerActivate(entityslot_t *pEdictList, int edictCount, int clientMax) = 0;
	// One server frame; simulating is false while paused.
	virtual void GameFrame(bool simulating) = 0;
	// The step before the engine sends the tick's data to the clients.
	virtual void PreClientUpdate(bool simulating) = 0;
	// Ends the running level: every entity is removed.
	virtual void LevelShutdown() = 0;
	// Ends the game.
	virtual void GameShutdown() = 0;
	// Stops the library before it is unloaded: writes its statistics file.
	virtual void DLLShutdown() = 0;
	// Seconds per server tick.
	virtual float GetTickInterval() const = 0;
	// The head of the list of networked classes, each with its send table.
	virtual ClassTableRegistration *GetAllServerClasses() = 0;
	virtual const char *GetGameDescription() = 0;
	// Creates the server's network string tables; the engine calls it before each level.
	virtual void CreateNetworkStringTables() = 0;

	// Save games. A save: SaveInit, PreSave, Save (the blocks' bodies),
	// WriteSaveHeaders (their headers, after the bodies); the engine keeps the
	// record's buffer and token table unless the record says the write failed.
	// A load: SaveInit, the engine fills the record, ReadRestoreHeaders at the
	// headers, Restore at the bodies. The engine frees the record.
	virtual SaveGameBuffer_t *SaveInit(int nSize) = 0;
	// Writes or reads the fields of a record of the engine's own with a data map.
	virtual void SaveWriteFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData,
								 datadescmap_t *pMap, fielddesc_t *pFields, int fieldCount) = 0;
	virtual void SaveReadFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData,
								datadescmap_t *pMap, fielddesc_t *pFields, int fieldCount) = 0;
	// The global entity states, as the record "GLOBAL".
	virtual void SaveGlobalState(SaveGameBuffer_t *pSaveData) = 0;
	virtual void RestoreGlobalState(SaveGameBuffer_t *pSaveData) = 0;
	virtual void PreSave(SaveGameBuffer_t *pSaveData) = 0;
	virtual void Save(SaveGameBuffer_t *pSaveData) = 0;
	// "%-64.64s %03d:%02d": the chapter's title token or the level's name, and
	// the level's time in minutes and seconds; cut to the capacity.
	virtual void GetSaveComment(char *pszComment, int nMaxLength) = 0;
	virtual void WriteSaveHeaders(SaveGameBuffer_t *pSaveData) = 0;
	virtual void ReadRestoreHeaders(SaveGameBuffer_t *pSaveData) = 0;
	virtual void Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers) = 0;
	// True while a saved game's entities are restored.
	virtual bool IsRestoring() const = 0;

	// Brings the entities of a restored level's save data that travel with the
	// level mask into the running level; answers how many arrived.
	virtual int CreateEntityTransitionList(SaveGameBuffer_t *pSaveData, int levelMask) = 0;
	// Completes the level links the engine named in the running save data and
	// marks the entities that travel through each.
	virtual void BuildAdjacentMapList() = 0;
	// The name (cut to the capacity) and size of the user message of that
	// number; false for a number the registry does not hold.
	virtual bool GetUserMessageInfo(int nMessageType, char *pszName, int nMaxNameLength, int &nSize) = 0;
	// The proxies the engine recognises in send tables.
	virtual const CStandardSendProxies *GetStandardSendProxies() = 0;

protected:
	~IServerGameDLL() = default;
};
