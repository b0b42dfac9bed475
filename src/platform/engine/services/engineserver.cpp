/*
 * Answers the game's engine calls by passing them to member tables for edicts, clients, precaches,
 * visibility, messages and logs, and adds the glue between them. Clients and edicts share one
 * numbering, so calls that take a client's edict first turn it into a slot with ClientIndexOf. The
 * host wires in the console, file system, globals and loaders through setters, and methods that
 * need one of these check for it and otherwise do nothing or return a neutral value. Level changes
 * are noted here for the host to pick up, and ClearLevel drops the per-level state while connected
 * clients stay. Command text and touch notices can re-enter this object while it is still working,
 * which explains their extra state.
 */
#include "engine/services/engineserver.h"

#include "engine/console/hostconsole.h"
#include "engine/level/hostlevel.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iservergameents.h"
#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"
#include "ostrum0/platform.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/text/controlcharacters.h"
#include "ostrum1/text/tokenizer.h"
#include "qstdlib/strtools.h"

#include <limits>
#include <utility>

namespace
{
constexpr int MAX_DECALS = 512;
constexpr int MAX_GENERIC = 512;

CEngineServer g_EngineServer;

// The game's tokenizer breaks: braces, parentheses, quotes and the colon each
// stand alone, so "ACTIVITY:ACT_IDLE" reads as three tokens; a quote ends a
// word and starts a quoted token.
const characterset_t &EngineTokenBreaks()
{
	// Built once, on the first call, and shared by every later read.
	static const characterset_t s_Set = [] {
		characterset_t set;
		BuildCharacterSet(&set, "{}()'\":");
		return set;
	}();
	return s_Set;
}
} // namespace

CEngineServer &EngineServer()
{
	return g_EngineServer;
}

CEngineServer::CEngineServer() : m_Decals("decal", MAX_DECALS), m_Generic("generic", MAX_GENERIC)
{
	// One slot exists until the host asks for more, so both tables start out agreeing.
	SetMaxClients(1);
}

void CEngineServer::SetMaxClients(int nMaxClients)
{
	m_Clients.SetMaxClients(nMaxClients);
	// Reads the count back from the client table instead of passing nMaxClients on, so the edict
	// table reserves exactly the slots the client table holds.
	m_Edicts.SetClientSlots(m_Clients.MaxClients());
}

int CEngineServer::ClientIndexOf(const entityslot_t *pClient)
{
	int index = m_Edicts.IndexOf(pClient);
	// With 4 slots, edict 4 gives 4, while edict 0 and edict 5 both give -1. Callers pass the -1
	// straight on to the client table.
	return index >= 1 && index <= m_Clients.MaxClients() ? index : -1;
}

void *CEngineServer::AllocEntityMemory(size_t size)
{
	return MemAlloc_AllocZeroed(size);
}

void CEngineServer::FreeEntityMemory(void *pMemory)
{
	MemAlloc_Free(pMemory);
}

entityslot_t *CEngineServer::CreateEdict(int iForceEdictIndex)
{
	return m_Edicts.Create(iForceEdictIndex);
}

void CEngineServer::RemoveEdict(entityslot_t *pEdict)
{
	m_Edicts.Remove(pEdict);
}

int CEngineServer::IndexOfEdict(const entityslot_t *pEdict)
{
	return m_Edicts.IndexOf(pEdict);
}

entityslot_t *CEngineServer::EdictOfIndex(int index)
{
	return m_Edicts.Edict(index);
}

int CEngineServer::PrecacheModel(const char *pszName, bool)
{
	// Models are kept by the running level and not by this object, so their indices belong to that
	// level. The preload flag is not used.
	return HostLevel().Models().Precache(pszName);
}

bool CEngineServer::IsModelPrecached(const char *pszName)
{
	return HostLevel().Models().FindIndex(pszName) >= 0;
}

int CEngineServer::PrecacheDecal(const char *pszName, bool bPreload)
{
	return m_Decals.Add(pszName, bPreload);
}

bool CEngineServer::IsDecalPrecached(const char *pszName)
{
	return m_Decals.Find(pszName) >= 0;
}

int CEngineServer::PrecacheGeneric(const char *pszName, bool bPreload)
{
	return m_Generic.Add(pszName, bPreload);
}

bool CEngineServer::IsGenericPrecached(const char *pszName)
{
	return m_Generic.Find(pszName) >= 0;
}

void CEngineServer::LightStyle(int nStyle, const char *pszPattern)
{
	// A change the style table turns down leaves no entry in the log.
	if (m_LightStyles.Set(nStyle, pszPattern))
		m_LightStyleLog.Record(TickCount(), nStyle, pszPattern);
}

void CEngineServer::ModifyTerrain(int nType, const TerrainModRecord_t &record)
{
	m_TerrainMods.Record(TickCount(), nType, record);
}

void CEngineServer::StaticDecal(const Vector &origin, int nDecalIndex, int nEntityIndex, int nModelIndex,
								bool bLowPriority)
{
	m_StaticDecals.Add({origin, nDecalIndex, nEntityIndex, nModelIndex, bLowPriority});
}

// Picks between two buffers. With the console idle, the text joins its queue at once; during a
// command it is held in m_ServerText, so that ServerExecute can still run it before whatever is
// queued behind that command.
void CEngineServer::ServerCommand(const char *pszText)
{
	if (!pszText)
		return;
	if (!m_pConsole)
	{
		Warning("ServerCommand: no console to run \"%s\"\n", pszText);
		return;
	}
	// Text a command of the console sends waits for ServerExecute, which runs
	// it ahead of the commands after that one.
	if (m_pConsole->IsExecuting())
		m_ServerText += pszText;
	else
		m_pConsole->AddText(pszText);
}

// Suppose the console holds "a; b" and a sends "c". If a then calls ServerExecute, c runs before
// b; if it does not, c stays held until a later ServerExecute or QueueHeldServerText.
void CEngineServer::ServerExecute()
{
	if (!m_pConsole)
		return;
	if (!m_ServerText.empty())
	{
		std::string text;
		// Empties the member before any of the text runs. Commands in it may call ServerCommand
		// again, and their text must land in a fresh buffer, not in the string being executed.
		std::swap(text, m_ServerText);
		m_pConsole->ExecuteAhead(text);
	}
	// Called from inside a command, this must not start a second run of the queue; the run already
	// under way goes on with the rest.
	if (!m_pConsole->IsExecuting())
		m_pConsole->Execute();
}

// Unlike ServerExecute, this runs nothing: the held text goes to the back of the console's queue.
// The buffer is emptied first, so no text is queued twice.
void CEngineServer::QueueHeldServerText()
{
	if (!m_pConsole || m_ServerText.empty())
		return;
	std::string text;
	std::swap(text, m_ServerText);
	m_pConsole->AddText(text);
}

void CEngineServer::ExecuteServerTextWhenIdle()
{
	if (!m_pConsole || m_pConsole->IsExecuting())
		return;
	// Held text has to be queued before Execute, or it would miss this run.
	QueueHeldServerText();
	m_pConsole->Execute();
}

void CEngineServer::ClientCommand(entityslot_t *pClient, const char *pszText)
{
	m_Clients.QueueCommand(ClientIndexOf(pClient), pszText);
	m_SentLog.RecordCommand(m_pGlobals ? m_pGlobals->m_nTickCount : 0, ClientIndexOf(pClient), pszText);
}

int CEngineServer::CommandArgCount()
{
	return m_pConsole ? m_pConsole->Service().CommandArgs().ArgC() : 0;
}

const char *CEngineServer::CommandArg(int i)
{
	return m_pConsole ? m_pConsole->Service().CommandArgs().Arg(i) : "";
}

const char *CEngineServer::CommandArgs()
{
	return m_pConsole ? m_pConsole->Service().CommandArgs().ArgS() : "";
}

const char *CEngineServer::GetClientConVarValue(int nClientIndex, const char *pszName)
{
	return m_Clients.ConVarValue(nClientIndex, pszName);
}

int CEngineServer::GetPlayerUserId(const entityslot_t *pClient)
{
	return m_Clients.UserId(ClientIndexOf(pClient));
}

const char *CEngineServer::GetPlayerNetworkIDString(const entityslot_t *pClient)
{
	return m_Clients.NetworkId(ClientIndexOf(pClient));
}

IQChannelInfo *CEngineServer::GetPlayerNetInfo(int nPlayerIndex)
{
	return m_Clients.NetInfo(nPlayerIndex);
}

CEdictBitVec *CEngineServer::GetEntityTransmitBitsForClient(int nClientIndex)
{
	return m_Clients.TransmitBits(nClientIndex);
}

entityslot_t *CEngineServer::CreateFakeClient(const char *pszName)
{
	return CreateClient(pszName, true);
}

entityslot_t *CEngineServer::CreateClient(const char *pszName, bool bFake)
{
	int index = m_Clients.Connect(pszName, bFake);
	// The edict is forced to the client's slot number, which is what lets ClientIndexOf use an
	// edict index as a slot. When Connect finds no slot, no edict is made.
	return index < 0 ? nullptr : m_Edicts.Create(index);
}

bool CEngineServer::IsDedicatedServer()
{
	return false;
}

void CEngineServer::SetView(const entityslot_t *pClient, const entityslot_t *pViewEntity)
{
	int index = ClientIndexOf(pClient);
	int view = m_Edicts.IndexOf(pViewEntity);
	// A view entity without a valid index falls back to the client's own, which puts the view back
	// on its player.
	m_Clients.SetViewEntity(index, view >= 0 ? view : index);
}

entityslot_t *CEngineServer::ViewEntityOf(const entityslot_t *pClient)
{
	const int index = ClientIndexOf(pClient);
	const int view = index > 0 ? m_Clients.ViewEntity(index) : -1;
	// A client looking through its own eyes counts as having no view entity, as does an edict that
	// is no client's.
	return view > 0 && view != index ? EdictOfIndex(view) : nullptr;
}

void CEngineServer::CrosshairAngle(const entityslot_t *pClient, float flPitch, float flYaw)
{
	m_Clients.SetCrosshairAngle(ClientIndexOf(pClient), flPitch, flYaw);
}

void *CEngineServer::SaveAllocMemory(size_t nCount, size_t nSize)
{
	// Refuses a product that would wrap. With a 64-bit size_t and nSize 16, a count of 2^60 would
	// multiply to 0 and yield a block far too small. Testing nSize first avoids dividing by zero.
	if (nSize && nCount > std::numeric_limits<size_t>::max() / nSize)
		return nullptr;
	return MemAlloc_AllocZeroed(nCount * nSize);
}

void CEngineServer::SaveFreeMemory(void *pMemory)
{
	MemAlloc_Free(pMemory);
}

bool CEngineServer::IsMapValid(const char *pszMapName)
{
	if (!m_pFileSystem || !pszMapName || !pszMapName[0])
		return false;
	// "maps/", ".map" and the terminator take 10 bytes, leaving room for a name of 250 characters.
	char path[260];
	Q_snprintf(path, sizeof(path), "maps/%s.map", pszMapName);
	return m_pFileSystem->FileExists(path, "GAME");
}

// Only notes the request; the level keeps running until the host reads PendingLevel and then calls
// ClearPendingLevel. A second call before that replaces the first.
void CEngineServer::ChangeLevel(const char *pszMapName, const char *pszLandmark)
{
	if (!pszMapName)
		return;
	m_PendingLevel = pszMapName;
	m_PendingLandmark = pszLandmark ? pszLandmark : "";
}

// Only a loaded save has a saved state.
bool CEngineServer::LoadGameState(const char *, bool bCreatePlayers)
{
	// Without a loader the answer is false. The map name plays no part, since the loader already
	// knows its save.
	return m_GameStateLoader && m_GameStateLoader(bCreatePlayers);
}

void CEngineServer::LoadAdjacentEntities(const char *, const char *)
{
	if (m_AdjacentEntitiesLoader)
		m_AdjacentEntitiesLoader();
}

void CEngineServer::StartNewUnit()
{
}

bool CEngineServer::IsInEditMode()
{
	return m_bEditMode;
}

float CEngineServer::Time()
{
	// The platform's clock, not the game's: CurrentTime gives the time of the server's tick.
	return static_cast<float>(Plat_FloatTime());
}

void CEngineServer::LogPrint(const char *pszText)
{
	// Passed as an argument, not as the format, so a percent sign in the text prints as it is.
	if (pszText)
		Log("%s", pszText);
}

void CEngineServer::ClientPrintf(entityslot_t *pClient, const char *pszText)
{
	const int index = ClientIndexOf(pClient);
	if (!pszText || !m_Clients.IsConnected(index))
		return;
	// The client's copy keeps the text as sent; stripping applies to the terminal output below.
	m_Clients.AddConsoleLine(index, pszText);
	// The terminal gets no control bytes a client chose, in its name or its text.
	const char *pszName = m_Clients.Name(index);
	Msg("%s (console): %s", StripControlCharacters(pszName ? pszName : "").c_str(),
		StripControlCharacters(pszText, true).c_str());
}

const char *CEngineServer::ReadToken(const char *pszText, char *pszToken, int nTokenSize)
{
	return ReadScriptToken(pszText, pszToken, nTokenSize, nullptr, &EngineTokenBreaks());
}

void CEngineServer::NotifyPrint(int nLine, const char *pszText)
{
	m_NotifyLines[nLine] = pszText ? pszText : "";
}

int CEngineServer::TickCount() const
{
	return m_pGlobals ? m_pGlobals->m_nTickCount : 0;
}

const char *CEngineServer::NotifyLine(int nLine) const
{
	// Looks the line up without adding it, as operator[] would. The returned pointer holds until
	// that line is shown anew or the level is cleared.
	auto it = m_NotifyLines.find(nLine);
	return it == m_NotifyLines.end() ? "" : it->second.c_str();
}

int CEngineServer::GetClusterForOrigin(const Vector &origin)
{
	return m_Visibility.ClusterForOrigin(origin);
}

int CEngineServer::GetPVSForCluster(int nCluster, int nOutputLength, unsigned char *pOutput)
{
	return m_Visibility.PVSForCluster(nCluster, nOutputLength, pOutput);
}

bool CEngineServer::CheckOriginInPVS(const Vector &origin, const unsigned char *pPVS, int nPVSSize)
{
	return m_Visibility.OriginInPVS(origin, pPVS, nPVSSize);
}

bool CEngineServer::CheckBoxInPVS(const Vector &mins, const Vector &maxs, const unsigned char *pPVS, int nPVSSize)
{
	return m_Visibility.BoxInPVS(mins, maxs, pPVS, nPVSSize);
}

bool CEngineServer::CheckHeadnodeVisible(int nNode, const unsigned char *pPVS, int nPVSSize)
{
	return m_Visibility.HeadnodeVisible(nNode, pPVS, nPVSSize);
}

void CEngineServer::BuildEntityClusterList(entityslot_t *, VisibilityInfo_t *pPVSInfo)
{
	if (pPVSInfo)
		m_Visibility.BuildClusterList(*pPVSInfo);
}

void CEngineServer::ResetPVS(unsigned char *pPVS, int nPVSSize)
{
	m_Visibility.ResetPVS(pPVS, nPVSSize);
}

void CEngineServer::AddOriginToPVS(const Vector &origin)
{
	m_Visibility.AddOriginToPVS(origin);
}

void CEngineServer::DetermineMulticastRecipients(bool, const Vector &, CPlayerBitVec &playerBits)
{
	// Neither the PAS flag nor the origin reaches the choice, so recipients do not depend on where
	// the message comes from.
	m_Visibility.MulticastRecipients(m_Clients, playerBits);
}

int CEngineServer::GetArea(const Vector &origin)
{
	return m_Visibility.AreaForOrigin(origin);
}

void CEngineServer::GetAreaBits(int nArea, unsigned char *pBits, int nBufferLength)
{
	m_Visibility.AreaBits(nArea, pBits, nBufferLength);
}

bool CEngineServer::CheckAreasConnected(int nArea1, int nArea2)
{
	return m_Visibility.AreasConnected(nArea1, nArea2);
}

void CEngineServer::SetAreaPortalState(int nPortalNumber, bool bOpen)
{
	m_AreaPortals.SetState(nPortalNumber, bOpen, TickCount());
}

bool CEngineServer::GetAreaPortalPlane(const Vector &vecViewOrigin, int nPortalNumber, Vector &vecNormal,
									   float &flDistance)
{
	return m_AreaPortals.Plane(HostLevel().Level(), vecViewOrigin, nPortalNumber, vecNormal, flDistance);
}

int CEngineServer::AreaPortalState(int nPortalNumber) const
{
	return m_AreaPortals.State(nPortalNumber);
}

CBitWriter *CEngineServer::UserMessageBegin(IRecipientFilter *pFilter, int nMessageType)
{
	return m_Messages.BeginUserMessage(pFilter, nMessageType);
}

CBitWriter *CEngineServer::EntityMessageBegin(int nEntityIndex, ClassTableRegistration *pServerClass, bool bReliable)
{
	return m_Messages.BeginEntityMessage(nEntityIndex, pServerClass, bReliable);
}

void CEngineServer::MessageEnd()
{
	// Logging must follow a successful End, because it reads the message from the back of the
	// queue.
	if (m_Messages.End())
		m_SentLog.RecordMessage(m_pGlobals ? m_pGlobals->m_nTickCount : 0, m_Messages.Queue().back());
}

void CEngineServer::PlaybackTempEntity(IRecipientFilter &filter, float delay, const void *pSender,
									   const SendPropTable *pSendTable, int nClassID)
{
	// Both pointers are dereferenced or handed on below, so the check comes before the log as well
	// as the listener.
	if (!pSender || !pSendTable)
	{
		Warning("PlaybackTempEntity: a temporary entity without values or send table was dropped\n");
		return;
	}
	m_TempEntityLog.Record(filter, delay, pSender, *pSendTable, nClassID, m_pGlobals ? m_pGlobals->m_nTickCount : 0);
	if (m_TempEntityListener)
		m_TempEntityListener(filter, delay, pSender, *pSendTable);
}

float CEngineServer::CurrentTime() const
{
	return m_pGlobals ? m_pGlobals->m_flCurTime : 0.0f;
}

void CEngineServer::ClearLevel()
{
	m_Edicts.Clear();
	// Clients outlive the level, but clearing the table took their edicts. Each connected one gets
	// its edict back under the same slot number; slot 0 is no client's, so the loop starts at 1.
	for (int index = 1; index <= m_Clients.MaxClients(); ++index)
	{
		if (m_Clients.IsConnected(index))
			m_Edicts.Create(index);
	}
	m_Decals.Clear();
	m_Generic.Clear();
	m_LightStyles.Clear();
	m_StaticDecals.Clear();
	m_AreaPortals.Clear();
	// Taking the queue and dropping the result discards messages meant for the old level.
	m_Messages.TakeQueue();
	m_PendingLevel.clear();
	m_PendingLandmark.clear();
	m_NotifyLines.clear();
}

// Publishes the same object EngineServer() returns, so the game and the host work on one state.
PUBLISH_INTERFACE_OBJECT(CEngineServer, IQEngineServer, QENGINESERVER_INTERFACE_VERSION, g_EngineServer);

// Picks the list for the current depth, then raises the depth; the destructor lowers it again. A
// first notice uses list 0, and one raised while it is being handled uses list 1, added if new and
// reused later. The lists sit in a deque because adding at its end leaves references to existing
// elements valid, so the outer notice's m_Found survives a nested one.
CEngineServer::CTouchNoticeList::CTouchNoticeList(CEngineServer &server)
	: m_Server(server), m_Found(server.m_TouchNoticeLists.size() > server.m_nTouchNoticeDepth
								   ? server.m_TouchNoticeLists[server.m_nTouchNoticeDepth]
								   : server.m_TouchNoticeLists.emplace_back())
{
	++m_Server.m_nTouchNoticeDepth;
}

void CEngineServer::SolidMoved(entityslot_t *pSolidEnt, ICollideable *pSolidCollide, const Vector *pPrevAbsOrigin)
{
	if (!m_pServerEnts)
		return;
	CTouchNoticeList triggers(*this);
	TriggersTouchingSolid(g_SpatialPartition, pSolidEnt, pSolidCollide, pPrevAbsOrigin, triggers.Found());
	for (const TouchCandidate &trigger : triggers.Found())
	{
		// Checked right before each call, not once for the whole list, because marking an earlier
		// trigger can run game code that changes the entities found.
		if (trigger.StillHeld())
			m_pServerEnts->MarkEntitiesAsTouching(pSolidEnt, trigger.m_pEdict);
	}
}

// The mirror of SolidMoved: here the trigger moved, so it is passed first and the solids found are
// passed second.
void CEngineServer::TriggerMoved(entityslot_t *pTriggerEnt)
{
	if (!m_pServerEnts)
		return;
	CTouchNoticeList solids(*this);
	SolidsTouchingTrigger(g_SpatialPartition, pTriggerEnt, solids.Found());
	for (const TouchCandidate &solid : solids.Found())
	{
		if (solid.StillHeld())
			m_pServerEnts->MarkEntitiesAsTouching(pTriggerEnt, solid.m_pEdict);
	}
}
