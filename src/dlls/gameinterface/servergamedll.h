// CServerGameDLL: the object through which the engine drives the server library.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iservergamedll.h"

class ConVar;
class IQEngineCvar;

class CServerGameDLL final : public IServerGameDLL
{
public:
	bool DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory, InterfaceFactory fileSystemFactory,
				 CGlobalVars *pGlobals) override;
	bool LevelInit(const char *pszMapName, const char *pszMapEntities, const char *pszOldLevel,
				   const char *pszLandmarkName, bool loadGame, bool background) override;
	void ServerActivate(edict_t *pEdictList, int edictCount, int clientMax) override;
	void GameFrame(bool simulating) override;
	void LevelShutdown() override;
	void DLLShutdown() override;
	float GetTickInterval() const override;
	ClassTableRegistration *GetAllServerClasses() override;

	SaveGameBuffer_t *SaveInit(int nSize) override;
	void PreSave(SaveGameBuffer_t *pSaveData) override;
	void Save(SaveGameBuffer_t *pSaveData) override;
	void GetSaveComment(char *pszComment, int nMaxLength) override;
	void WriteSaveHeaders(SaveGameBuffer_t *pSaveData) override;
	void ReadRestoreHeaders(SaveGameBuffer_t *pSaveData) override;
	void Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers) override;
	bool IsRestoring() const override;

	// Games, global entity states and level transitions.
	bool GameInit() override;
	void GameShutdown() override;
	void SaveGlobalState(SaveGameBuffer_t *pSaveData) override;
	void RestoreGlobalState(SaveGameBuffer_t *pSaveData) override;
	void BuildAdjacentMapList() override;
	int CreateEntityTransitionList(SaveGameBuffer_t *pSaveData, int levelMask) override;
};

// The engine's "developer" and "sv_cheats" variables, found at start-up.
extern ConVar *g_pDeveloper;
extern ConVar *g_pSvCheats;
