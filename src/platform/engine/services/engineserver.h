// CEngineServer: the host's "QEngineServer021". It keeps the edicts, decal and
// generic precache tables, light styles, static decals, client slots and queued
// messages of the running server, precaches models into the running level's
// model table, hands console text to the host console and writes down the
// terrain deformations it has no terrain for.
#pragma once

#include "engine/services/areaportaltable.h"
#include "engine/services/edicttable.h"
#include "engine/services/levelvisibility.h"
#include "engine/services/lightstylelog.h"
#include "engine/services/lightstyles.h"
#include "engine/services/precachetable.h"
#include "engine/services/sentencetable.h"
#include "engine/services/sentmessagelog.h"
#include "engine/services/serverclients.h"
#include "engine/services/servermessages.h"
#include "engine/services/staticdecals.h"
#include "engine/services/tempentitylog.h"
#include "engine/services/terrainmodlog.h"
#include "engine/services/touchnotices.h"
#include "interfaces/iqengineserver.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

class CServerFrameState;
class CHostConsole;
class IQFileSystem;
class IServerGameEnts;

class CEngineServer : public IQEngineServer
{
public:
	CEngineServer();

	void *AllocEntityMemory(size_t size) override;
	void FreeEntityMemory(void *pMemory) override;

	entityslot_t *CreateEdict(int iForceEdictIndex = -1) override;
	void RemoveEdict(entityslot_t *pEdict) override;
	int IndexOfEdict(const entityslot_t *pEdict) override;
	entityslot_t *EdictOfIndex(int index) override;

	int PrecacheModel(const char *pszName, bool bPreload = false) override;
	bool IsModelPrecached(const char *pszName) override;
	int PrecacheDecal(const char *pszName, bool bPreload = false) override;
	bool IsDecalPrecached(const char *pszName) override;
	int PrecacheGeneric(const char *pszName, bool bPreload = false) override;
	bool IsGenericPrecached(const char *pszName) override;

	void LightStyle(int nStyle, const char *pszPattern) override;
	void StaticDecal(const Vector &origin, int nDecalIndex, int nEntityIndex, int nModelIndex,
					 bool bLowPriority) override;

	void ServerCommand(const char *pszText) override;
	void ServerExecute() override;
	// Queues server text that no ServerExecute ran behind the console's
	// waiting commands, so it runs later rather than never.
	void QueueHeldServerText();
	// Runs the command text the server sent, unless the console is running a
	// command already (then it waits, as it would from that command).
	void ExecuteServerTextWhenIdle();
	void ClientCommand(entityslot_t *pClient, const char *pszText) override;
	int CommandArgCount() override;
	const char *CommandArg(int i) override;
	const char *CommandArgs() override;

	const char *GetClientConVarValue(int nClientIndex, const char *pszName) override;
	int GetPlayerUserId(const entityslot_t *pClient) override;
	const char *GetPlayerNetworkIDString(const entityslot_t *pClient) override;
	IQChannelInfo *GetPlayerNetInfo(int nPlayerIndex) override;
	CEdictBitVec *GetEntityTransmitBitsForClient(int nClientIndex) override;
	entityslot_t *CreateFakeClient(const char *pszName) override;
	bool IsDedicatedServer() override;
	void SetView(const entityslot_t *pClient, const entityslot_t *pViewEntity) override;
	void CrosshairAngle(const entityslot_t *pClient, float flPitch, float flYaw) override;

	void *SaveAllocMemory(size_t nCount, size_t nSize) override;
	void SaveFreeMemory(void *pMemory) override;

	bool IsMapValid(const char *pszMapName) override;
	void ChangeLevel(const char *pszMapName, const char *pszLandmark) override;
	bool LoadGameState(const char *pszMapName, bool bCreatePlayers) override;
	void LoadAdjacentEntities(const char *pszOldLevel, const char *pszLandmark) override;
	void StartNewUnit() override;
	bool IsInEditMode() override;
	float Time() override;
	void LogPrint(const char *pszText) override;
	void NotifyPrint(int nLine, const char *pszText) override;

	int GetClusterForOrigin(const Vector &origin) override;
	int GetPVSForCluster(int nCluster, int nOutputLength, unsigned char *pOutput) override;
	bool CheckOriginInPVS(const Vector &origin, const unsigned char *pPVS, int nPVSSize) override;
	bool CheckBoxInPVS(const Vector &mins, const Vector &maxs, const unsigned char *pPVS, int nPVSSize) override;
	bool CheckHeadnodeVisible(int nNode, const unsigned char *pPVS, int nPVSSize) override;
	void BuildEntityClusterList(entityslot_t *pEdict, VisibilityInfo_t *pPVSInfo) override;
	void ResetPVS(unsigned char *pPVS, int nPVSSize) override;
	void AddOriginToPVS(const Vector &origin) override;
	void DetermineMulticastRecipients(bool bUsePAS, const Vector &origin, CPlayerBitVec &playerBits) override;
	int GetArea(const Vector &origin) override;
	void GetAreaBits(int nArea, unsigned char *pBits, int nBufferLength) override;
	bool CheckAreasConnected(int nArea1, int nArea2) override;
	// The states the server sets are kept with the tick they changed; a portal's
	// plane comes from the level's brush of that "portalnumber", facing the viewer.
	void SetAreaPortalState(int nPortalNumber, bool bOpen) override;
	bool GetAreaPortalPlane(const Vector &vecViewOrigin, int nPortalNumber, Vector &vecNormal,
							float &flDistance) override;
	// The state last set for the portal number: 1 open, 0 closed, -1 never set.
	int AreaPortalState(int nPortalNumber) const;
	// The portals' flags and the ticks they changed ("areaportals").
	const CAreaPortalTable &AreaPortals() const { return m_AreaPortals; }
	// The entity a client views the world through when that is not its own
	// player (SetView), else null: what the engine hands the visibility set-up.
	entityslot_t *ViewEntityOf(const entityslot_t *pClient);

	CBitWriter *UserMessageBegin(IRecipientFilter *pFilter, int nMessageType) override;
	CBitWriter *EntityMessageBegin(int nEntityIndex, ClassTableRegistration *pServerClass, bool bReliable) override;
	void MessageEnd() override;

	void SolidMoved(entityslot_t *pSolidEnt, ICollideable *pSolidCollide, const Vector *pPrevAbsOrigin) override;
	void TriggerMoved(entityslot_t *pTriggerEnt) override;
	void DrawMapToScratchPad(IScratchPad3D *pPad) override;
	// Each is logged, then handed to the listener (the host's client traffic).
	void PlaybackTempEntity(IRecipientFilter &filter, float delay, const void *pSender,
							const SendPropTable *pSendTable, int nClassID) override;
	using TempEntityListener =
		std::function<void(IRecipientFilter &filter, float delay, const void *pSender, const SendPropTable &table)>;
	void SetTempEntityListener(TempEntityListener listener) { m_TempEntityListener = std::move(listener); }
	// The server's time of the tick (0 before the globals are known).
	float CurrentTime() const;
	// Keeps the text among the client's console lines and prints it, after the
	// client's name.
	void ClientPrintf(entityslot_t *pClient, const char *pszText) override;
	// The game's shared text token reader.
	const char *ReadToken(const char *pszText, char *pszToken, int nTokenSize) override;
	// Sentences (engineserversentences.cpp), read through the host's file system.
	bool PrecacheSentenceFile(const char *pszFile, int nFlags) override;
	int SentenceIndexFromName(const char *pszName) override;
	const char *SentenceNameFromIndex(int nSentenceIndex) override;
	int SentenceGroupIndexFromName(const char *pszGroup) override;
	const char *SentenceGroupNameFromIndex(int nGroupIndex) override;
	int SentenceGroupPick(int nGroupIndex, char *pszName, int nNameLength) override;
	int SentenceGroupPickSequential(int nGroupIndex, char *pszName, int nNameLength, int nPosition,
									bool bReset) override;
	const CSentenceTable &Sentences() const { return m_Sentences; }
	// Recorded with the tick: the host has no displacement terrain to deform.
	void ModifyTerrain(int nType, const TerrainModRecord_t &record) override;
	// The deformations the server asked for ("standin_log").
	CTerrainModLog &TerrainMods() { return m_TerrainMods; }

	// Host set-up: the console that runs server commands, the file system levels
	// are found in, and the number of client slots (edicts 1 .. nMaxClients).
	void SetConsole(CHostConsole *pConsole) { m_pConsole = pConsole; }
	// Whether the host runs the level for the level editor; it never does on its
	// own, a test may say otherwise.
	void SetEditMode(bool bEditMode) { m_bEditMode = bEditMode; }
	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }
	void SetMaxClients(int nMaxClients);
	// Connects a client (a bot, or the host's local client) to the next free
	// slot and gives it its edict; null when every slot is taken.
	entityslot_t *CreateClient(const char *pszName, bool bFake);
	// The server's entity interface that touch notices report to; null for none.
	void SetServerEnts(IServerGameEnts *pServerEnts) { m_pServerEnts = pServerEnts; }
	// The global-variables block whose tick the temporary-entity log notes.
	void SetGlobals(const CServerFrameState *pGlobals) { m_pGlobals = pGlobals; }

	// What the host and the other engine services read of the server's state.
	CServerClients &Clients() { return m_Clients; }
	CPrecacheTable &DecalTable() { return m_Decals; }
	CPrecacheTable &GenericTable() { return m_Generic; }
	const CLightStyles &LightStyles() const { return m_LightStyles; }
	// The light-style changes the server made ("lightstyle_log").
	CLightStyleLog &LightStyleLog() { return m_LightStyleLog; }
	const CStaticDecals &StaticDecals() const { return m_StaticDecals; }
	const CTempEntityLog &TempEntityLog() const { return m_TempEntityLog; }
	CTempEntityLog &TempEntityLog() { return m_TempEntityLog; }
	CServerMessages &Messages() { return m_Messages; }
	// The newest messages and client commands the server sent ("usermsg_log").
	CSentMessageLog &SentLog() { return m_SentLog; }
	int EdictsInUse() const { return m_Edicts.CountInUse(); }
	// The server's tick count; 0 before the globals are set.
	int TickCount() const;
	// The level asked for by ChangeLevel, "" when none; the landmark "" for a new level.
	const std::string &PendingLevel() const { return m_PendingLevel; }
	const std::string &PendingLandmark() const { return m_PendingLandmark; }
	// Forgets the level asked for, once the host has taken it up.
	void ClearPendingLevel()
	{
		m_PendingLevel.clear();
		m_PendingLandmark.clear();
	}
	// "" for a line nothing was shown on.
	const char *NotifyLine(int nLine) const;

	// Forgets everything of the level: edicts, decal and generic precaches, light
	// styles, decals, queued messages and a pending level change. (The model
	// table goes with the level.)
	void ClearLevel();

	// What LoadGameState runs: the host's restore of the save being loaded.
	void SetGameStateLoader(std::function<bool(bool bCreatePlayers)> loader) { m_GameStateLoader = std::move(loader); }
	// What brings the entities that travel from the old level during a level change's start.
	void SetAdjacentEntitiesLoader(std::function<void()> loader) { m_AdjacentEntitiesLoader = std::move(loader); }

private:
	// The list of entities one touch notice found, kept from notice to notice
	// for its level of nesting (a touch may move another entity).
	class CTouchNoticeList
	{
	public:
		explicit CTouchNoticeList(CEngineServer &server);
		~CTouchNoticeList() { --m_Server.m_nTouchNoticeDepth; }
		CTouchNoticeList(const CTouchNoticeList &) = delete;
		CTouchNoticeList &operator=(const CTouchNoticeList &) = delete;
		std::vector<TouchCandidate> &Found() { return m_Found; }

	private:
		CEngineServer &m_Server;
		std::vector<TouchCandidate> &m_Found;
	};

	// The client slot of an edict (its index when it lies in 1 .. maximum clients), or -1.
	int ClientIndexOf(const entityslot_t *pClient);

	CHostConsole *m_pConsole = nullptr;
	bool m_bEditMode = false;
	const CServerFrameState *m_pGlobals = nullptr;
	TempEntityListener m_TempEntityListener;
	CTempEntityLog m_TempEntityLog;
	IServerGameEnts *m_pServerEnts = nullptr;
	std::deque<std::vector<TouchCandidate>> m_TouchNoticeLists;
	size_t m_nTouchNoticeDepth = 0;
	IQFileSystem *m_pFileSystem = nullptr;
	CEdictTable m_Edicts;
	CPrecacheTable m_Decals;
	CPrecacheTable m_Generic;
	CSentenceTable m_Sentences;
	CLightStyles m_LightStyles;
	CLightStyleLog m_LightStyleLog;
	CStaticDecals m_StaticDecals;
	CServerClients m_Clients;
	CLevelVisibility m_Visibility;
	CAreaPortalTable m_AreaPortals;
	CServerMessages m_Messages;
	CSentMessageLog m_SentLog;
	CTerrainModLog m_TerrainMods;
	// Server text sent while the console runs a command, until ServerExecute.
	std::string m_ServerText;
	std::string m_PendingLevel;
	std::string m_PendingLandmark;
	std::map<int, std::string> m_NotifyLines;
	std::function<bool(bool)> m_GameStateLoader;
	std::function<void()> m_AdjacentEntitiesLoader;
};

// The host's engine server, the object registered as "QEngineServer021".
CEngineServer &EngineServer();
