// CServerGameDLL: the object through which the engine drives the server library:
// its start-up and shutdown, each game and level, every tick and the save hooks.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iservergamedll.h"

// Forward declarations are enough because this header only names pointers to these types. Code
// that calls through those pointers must include the full definitions itself.
class ConVar;
class IQStringTable;
class IQEngineServerStringTable;

// The class declares no data members, so whatever its methods keep from one call to the next has
// to live outside the object. Each method is marked override, so a signature that drifts from
// IServerGameDLL stops the build instead of quietly adding a second method.
class CServerGameDLL final : public IServerGameDLL
{
public:
	bool DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory, InterfaceFactory fileSystemFactory,
				 CServerFrameState *pGlobals) override;
	bool GameInit() override;
	bool LevelInit(const char *pszMapName, const char *pszMapEntities, const char *pszOldLevel,
				   const char *pszLandmarkName, bool loadGame, bool background) override;
	void ServerActivate(entityslot_t *pEdictList, int edictCount, int clientMax) override;
	void GameFrame(bool simulating) override;
	void PreClientUpdate(bool simulating) override;
	void LevelShutdown() override;
	void GameShutdown() override;
	void DLLShutdown() override;
	float GetTickInterval() const override;
	ClassTableRegistration *GetAllServerClasses() override;
	const char *GetGameDescription() override;
	void CreateNetworkStringTables() override;

	// The buffer returned here is not remembered in a member of this class. The hooks that write
	// or read a save take it as an argument instead.
	SaveGameBuffer_t *SaveInit(int nSize) override;
	void SaveWriteFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData, datadescmap_t *pMap,
						 fielddesc_t *pFields, int fieldCount) override;
	void SaveReadFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData, datadescmap_t *pMap,
						fielddesc_t *pFields, int fieldCount) override;
	void SaveGlobalState(SaveGameBuffer_t *pSaveData) override;
	void RestoreGlobalState(SaveGameBuffer_t *pSaveData) override;
	void PreSave(SaveGameBuffer_t *pSaveData) override;
	void Save(SaveGameBuffer_t *pSaveData) override;
	void GetSaveComment(char *pszComment, int nMaxLength) override;
	void WriteSaveHeaders(SaveGameBuffer_t *pSaveData) override;
	void ReadRestoreHeaders(SaveGameBuffer_t *pSaveData) override;
	void Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers) override;
	bool IsRestoring() const override;

	int CreateEntityTransitionList(SaveGameBuffer_t *pSaveData, int levelMask) override;
	void BuildAdjacentMapList() override;
	// The name goes into the caller's array and the size into a reference, which leaves the return
	// value free to report success. A size cannot do that job, since -1 already means a body of
	// varying length in the user message table.
	bool GetUserMessageInfo(int nMessageType, char *pszName, int nMaxNameLength, int &nSize) override;
	const CStandardSendProxies *GetStandardSendProxies() override;
};

// The engine's "developer" and "sv_cheats" variables, found at start-up.
extern ConVar *g_pDeveloper;
extern ConVar *g_pSvCheats;
// "QEngineServerStringTable001".
extern IQEngineServerStringTable *g_pNetworkStringTables;
// The string tables the server creates for the engine; null before.
extern IQStringTable *g_pQguiScreenTable;
extern IQStringTable *g_pInfoPanelTable;
