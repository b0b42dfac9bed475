// IQEngineServer, "QEngineServer021": the engine's main service to the server
// library: entity memory and edicts, precaching, light styles and static
// decals, the command buffer and the running command's arguments, the clients,
// save memory, visibility and areas, user and entity messages, and the
// deformation of the level's terrain.
// Point contents belong to the trace service ("EngineTraceServer003").
#pragma once

#include "interfaces/edict.h"
#include "interfaces/edictbitvec.h"
#include "interfaces/playerbitvec.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>

#define QENGINESERVER_INTERFACE_VERSION "QEngineServer021"

class CBitWriter;
class ClassTableRegistration;
class ICollideable;
class IQChannelInfo;
class IScratchPad3D;
class IRecipientFilter;
class SendPropTable;
struct TerrainModRecord_t;

class IQEngineServer
{
public:
	// Entity memory comes zero-filled; it goes back through FreeEntityMemory.
	virtual void *AllocEntityMemory(size_t size) = 0;
	virtual void FreeEntityMemory(void *pMemory) = 0;

	// The edict of a forced index (0 .. MAX_EDICTS-1, taken whether free or
	// not), or with -1 the lowest free index after the client slots; null when
	// the index is out of range or no edict is free.
	virtual entityslot_t *CreateEdict(int iForceEdictIndex = -1) = 0;
	// Clears the edict and marks it free.
	virtual void RemoveEdict(entityslot_t *pEdict) = 0;
	// -1 for null or an edict that is not the engine's.
	virtual int IndexOfEdict(const entityslot_t *pEdict) = 0;
	// Null outside 0 .. MAX_EDICTS-1.
	virtual entityslot_t *EdictOfIndex(int index) = 0;

	// Precaching by name (case, slash direction, repeated slashes and "./" parts
	// ignored): the name's index in its table, from 1 up (the first precache gives
	// the next index, later ones the same; index 1 of the model table is the
	// world's and a running level's own models follow it); -1 for an empty name or
	// a full table (the model table holds indices up to 1023).
	virtual int PrecacheModel(const char *pszName, bool bPreload = false) = 0;
	virtual bool IsModelPrecached(const char *pszName) = 0;
	virtual int PrecacheDecal(const char *pszName, bool bPreload = false) = 0;
	virtual bool IsDecalPrecached(const char *pszName) = 0;
	virtual int PrecacheGeneric(const char *pszName, bool bPreload = false) = 0;
	virtual bool IsGenericPrecached(const char *pszName) = 0;

	// The pattern of brightness letters of a light style (0 .. 63).
	virtual void LightStyle(int nStyle, const char *pszPattern) = 0;
	// A decal placed for the rest of the level; entity 0 is the world.
	virtual void StaticDecal(const Vector &origin, int nDecalIndex, int nEntityIndex, int nModelIndex,
							 bool bLowPriority) = 0;

	// Adds console text to the end of the command buffer.
	virtual void ServerCommand(const char *pszText) = 0;
	// Runs the command buffer now.
	virtual void ServerExecute() = 0;
	// Console text to run on one client.
	virtual void ClientCommand(entityslot_t *pClient, const char *pszText) = 0;
	// The words of the console command being run: their count (the command's
	// name included), word i ("" outside the range) and the text after the name.
	virtual int CommandArgCount() = 0;
	virtual const char *CommandArg(int i) = 0;
	virtual const char *CommandArgs() = 0;

	// The value of a client's console setting, "" when unknown; clients by entity
	// index (1 .. maximum clients).
	virtual const char *GetClientConVarValue(int nClientIndex, const char *pszName) = 0;
	// -1 for an edict without a client.
	virtual int GetPlayerUserId(const entityslot_t *pClient) = 0;
	// Null for an edict without a client.
	virtual const char *GetPlayerNetworkIDString(const entityslot_t *pClient) = 0;
	// Null for a slot without a connected network client (bots have none).
	virtual IQChannelInfo *GetPlayerNetInfo(int nPlayerIndex) = 0;
	// The entities last sent to a client (by entity index); null without one.
	virtual CEdictBitVec *GetEntityTransmitBitsForClient(int nClientIndex) = 0;
	// A client slot for a bot; null when the server is full.
	virtual entityslot_t *CreateFakeClient(const char *pszName) = 0;
	virtual bool IsDedicatedServer() = 0;
	// The entity whose view the client sees from (the client itself to undo).
	virtual void SetView(const entityslot_t *pClient, const entityslot_t *pViewEntity) = 0;
	virtual void CrosshairAngle(const entityslot_t *pClient, float flPitch, float flYaw) = 0;

	// Save memory comes zero-filled; null when count × size does not fit.
	virtual void *SaveAllocMemory(size_t nCount, size_t nSize) = 0;
	virtual void SaveFreeMemory(void *pMemory) = 0;

	// Whether a level of that name exists ("maps/<name>.map").
	virtual bool IsMapValid(const char *pszMapName) = 0;
	// Asks for a change to another level at the end of the frame; no landmark
	// (null) starts it as a new level.
	virtual void ChangeLevel(const char *pszMapName, const char *pszLandmark) = 0;
	// Restores the saved state of a level; false when none is saved.
	virtual bool LoadGameState(const char *pszMapName, bool bCreatePlayers) = 0;
	// Brings the entities that travel from the old level through the landmark.
	virtual void LoadAdjacentEntities(const char *pszOldLevel, const char *pszLandmark) = 0;
	// Starts a new unit of levels: saved states of earlier levels are dropped.
	virtual void StartNewUnit() = 0;
	// Whether the level editor is editing the running level.
	virtual bool IsInEditMode() = 0;
	// Seconds on the engine's real-time clock.
	virtual float Time() = 0;
	virtual void LogPrint(const char *pszText) = 0;
	// Shows the text on a numbered line of the engine's notify area.
	virtual void NotifyPrint(int nLine, const char *pszText) = 0;

	// Visibility. Clusters and areas of the level; a level without visibility
	// data is one cluster (0) and one area (1) that sees everything.
	virtual int GetClusterForOrigin(const Vector &origin) = 0;
	// Fills the visible-cluster bits of a cluster; returns the bytes written.
	virtual int GetPVSForCluster(int nCluster, int nOutputLength, unsigned char *pOutput) = 0;
	virtual bool CheckOriginInPVS(const Vector &origin, const unsigned char *pPVS, int nPVSSize) = 0;
	virtual bool CheckBoxInPVS(const Vector &mins, const Vector &maxs, const unsigned char *pPVS, int nPVSSize) = 0;
	virtual bool CheckHeadnodeVisible(int nNode, const unsigned char *pPVS, int nPVSSize) = 0;
	// Fills the clusters and areas an edict's entity touches.
	virtual void BuildEntityClusterList(entityslot_t *pEdict, VisibilityInfo_t *pPVSInfo) = 0;
	// Starts a client's visibility set in the buffer, then adds the clusters each
	// given origin sees.
	virtual void ResetPVS(unsigned char *pPVS, int nPVSSize) = 0;
	virtual void AddOriginToPVS(const Vector &origin) = 0;
	// The players whose visible (or, with bUsePAS, audible) set holds the origin.
	virtual void DetermineMulticastRecipients(bool bUsePAS, const Vector &origin, CPlayerBitVec &playerBits) = 0;
	virtual int GetArea(const Vector &origin) = 0;
	// The bits of the areas the area sees; bit n of byte n / 8 is area n.
	virtual void GetAreaBits(int nArea, unsigned char *pBits, int nBufferLength) = 0;
	virtual bool CheckAreasConnected(int nArea1, int nArea2) = 0;
	// Area portals: the open flag of a portal number decides whether a client
	// receives what lies behind it. The plane of a portal as seen from the
	// origin (normal and distance); false when the level has no such portal.
	virtual void SetAreaPortalState(int nPortalNumber, bool bOpen) = 0;
	virtual bool GetAreaPortalPlane(const Vector &vecViewOrigin, int nPortalNumber, Vector &vecNormal,
									float &flDistance) = 0;

	// A user message of a registered number for the filter's clients; the
	// returned writer takes the message until MessageEnd.
	virtual CBitWriter *UserMessageBegin(IRecipientFilter *pFilter, int nMessageType) = 0;
	// A message to one entity's client-side class.
	virtual CBitWriter *EntityMessageBegin(int nEntityIndex, ClassTableRegistration *pServerClass,
										   bool bReliable) = 0;
	// Finishes the open message and queues it for sending.
	virtual void MessageEnd() = 0;

	// Touch notices: a solid entity moved (swept from pPrevAbsOrigin when given,
	// else at its place), so the triggers its box meets are reported touching it;
	// a trigger moved, so the solid entities its box meets are reported touching
	// it. Each pair goes to the server's "ServerGameEnts001" touch report.
	virtual void SolidMoved(entityslot_t *pSolidEnt, ICollideable *pSolidCollide, const Vector *pPrevAbsOrigin) = 0;
	virtual void TriggerMoved(entityslot_t *pTriggerEnt) = 0;

	// Draws the running level's world geometry into the pad: each face of each
	// brush as a polygon. Nothing without a level.
	virtual void DrawMapToScratchPad(IScratchPad3D *pPad) = 0;

	// Sends a temporary entity to the clients of the filter after the delay in
	// seconds (a negative delay sends it with the tick's entities): the values of
	// pSender that the send table describes, under the network class's id.
	virtual void PlaybackTempEntity(IRecipientFilter &filter, float delay, const void *pSender,
									const SendPropTable *pSendTable, int nClassID) = 0;

	// Text on one client's console.
	virtual void ClientPrintf(entityslot_t *pClient, const char *pszText) = 0;

	// Reads the token at pszText into pszToken (nTokenSize bytes, a longer token
	// cut to fit) and returns the position just after it. Blanks and comments
	// are skipped, a quoted string is one token without its quotes, and braces,
	// parentheses and quotes end a word. Null, with an empty token, when the text
	// is null or holds no further token.
	virtual const char *ReadToken(const char *pszText, char *pszToken, int nTokenSize) = 0;

	// Sentences: the sentence file (a game path) read into the engine's table,
	// replacing the one before; false when it cannot be read. nFlags is unused (0).
	virtual bool PrecacheSentenceFile(const char *pszFile, int nFlags) = 0;
	// The index of a sentence by its bare name (letter case ignored), -1 when none.
	virtual int SentenceIndexFromName(const char *pszName) = 0;
	// Null outside the table.
	virtual const char *SentenceNameFromIndex(int nSentenceIndex) = 0;
	// A group is the sentences whose names differ only in their trailing digits.
	// -1 for an unknown group.
	virtual int SentenceGroupIndexFromName(const char *pszGroup) = 0;
	// Null outside the groups.
	virtual const char *SentenceGroupNameFromIndex(int nGroupIndex) = 0;
	// A sentence of the group picked from the engine's random stream: writes
	// "!" and its name into pszName (cut to nNameLength) and returns its place
	// in the group counted from 1; -1, with an empty name, for an unknown or
	// empty group.
	virtual int SentenceGroupPick(int nGroupIndex, char *pszName, int nNameLength) = 0;
	// The sentence at the place (from 0) in the group: writes "!" and its name
	// and returns the next place. A place past the group's end starts again at
	// 0 when bReset is set, else nothing is picked: -1 and an empty name.
	virtual int SentenceGroupPickSequential(int nGroupIndex, char *pszName, int nNameLength, int nPosition,
											bool bReset) = 0;

	// Deforms the level's displacement terrain by the record; nType says how
	// the record is read (TERRAIN_MOD_SPHERE).
	virtual void ModifyTerrain(int nType, const TerrainModRecord_t &record) = 0;

protected:
	~IQEngineServer() = default;
};
