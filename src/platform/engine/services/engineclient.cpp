/*
 * Answers the engine client interface by passing most calls on to the host's services. Commands go
 * to the console or a forwarder, leaf queries to the running level's grid, projection and culling
 * to the recorded render view, and players, decals and sentences to the engine server's tables.
 * The object itself keeps little more than the console, handlers, screen size, client time and
 * in-game state. Many calls have a fallback for a missing console, forwarder, view or level.
 */
#include "engine/services/engineclient.h"

#include "engine/console/commandargs.h"
#include "engine/level/hostlevel.h"
#include "engine/level/leafgrid.h"
#include "engine/level/levelgamelumps.h"
#include "engine/network/hostclientchannel.h"
#include "engine/services/cvarservice.h"
#include "engine/services/engineeffects.h"
#include "engine/services/engineserver.h"
#include "engine/services/renderview/levelscene.h"
#include "engine/services/renderview/renderviewstate.h"
#include "engine/services/renderview/scenelights.h"
#include "engine/services/viewmodeldrawing.h"
#include "engine/services/renderview/viewgeometry.h"
#include "engine/services/voiceplayback.h"
#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"
#include "ostrum1/interface/interface.h"
#include "interfaces/iqfilesystem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
CEngineClient g_EngineClient;
}

PUBLISH_INTERFACE_OBJECT(CEngineClient, IQEngineClient, QENGINECLIENT_INTERFACE_VERSION, g_EngineClient);

CEngineClient &EngineClient()
{
	return g_EngineClient;
}

namespace
{
// The running level's leaf grid; one leaf without a level.
const CLeafGrid &RunningLeafGrid()
{
	// Built on the first call and then shared, so callers get a valid reference with or without a
	// level.
	static const CLeafGrid s_NoLevel;
	const CLevelScene *pScene = RunningLevelScene();
	return pScene ? pScene->Grid() : s_NoLevel;
}

// Holds no state and looks up the grid anew in each call, so a pointer from GetBSPTreeQuery keeps
// working across a level change.
class CLevelLeafQuery final : public IQLevelLeafQuery
{
public:
	int LeafCount() override { return RunningLeafGrid().LeafCount(); }
	int LeafOfPoint(const Vector &point) override { return RunningLeafGrid().LeafOfPoint(point); }
	int ListLeavesInBox(const Vector &mins, const Vector &maxs, int *pLeaves, int nMax) override
	{
		return RunningLeafGrid().LeavesInBox(mins, maxs, pLeaves, nMax);
	}
	int ListLeavesInSphere(const Vector &centre, float flRadius, int *pLeaves, int nMax) override
	{
		return RunningLeafGrid().LeavesInSphere(centre, flRadius, pLeaves, nMax);
	}
	int ListLeavesAlongBox(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
						   int *pLeaves, int nMax) override
	{
		return RunningLeafGrid().LeavesAlongSweep(start, end, mins, maxs, pLeaves, nMax);
	}
};

CLevelLeafQuery g_LevelLeafQuery;
} // namespace

void CEngineClient::GetScreenSize(int &width, int &height)
{
	width = m_nScreenWidth;
	height = m_nScreenHeight;
}

void CEngineClient::ClientCmd(const char *pszCommand)
{
	if (!pszCommand || !m_pConsole)
		return;
	CCommandArgs args(pszCommand);
	if (args.ArgC() == 0)
		return;
	// A name the console knows runs locally, any other line goes to the forwarder. Without a
	// forwarder the console gets the unknown line too and applies its own handling of unknown
	// names.
	if (m_pConsole->FindEntry(args.Arg(0)) || !m_Forwarder)
		m_pConsole->ExecuteCommand(pszCommand);
	else
		m_Forwarder(args);
}

// Skips the console lookup of ClientCmd, so a command that also exists locally still goes to the
// forwarder. The second argument has no effect.
void CEngineClient::ServerCmd(const char *pszCommand, bool)
{
	if (!pszCommand || !m_Forwarder)
		return;
	CCommandArgs args(pszCommand);
	if (args.ArgC() > 0)
		m_Forwarder(args);
}

bool CEngineClient::WorldToScreen(const Vector &point, Vector &screen)
{
	// Before the render view has recorded a main view nothing is in front.
	if (!RenderViewState().HasMainView())
	{
		screen = Vector(0.0f, 0.0f, 0.0f);
		return true;
	}
	// As in the fallback above, true means that the point is behind the view.
	return ProjectToScreen(RenderViewState().MainView(), point, screen);
}

void CEngineClient::DrawAfterScene()
{
	DrawClientViewModels();
}

IQChannelInfo *CEngineClient::GetNetChannelInfo()
{
	// The local client is connected while it is in a level.
	return m_bInGame ? &HostClientChannel() : nullptr;
}

int CEngineClient::GetLeafCount()
{
	return RunningLeafGrid().LeafCount();
}

IQLevelLeafQuery *CEngineClient::GetBSPTreeQuery()
{
	return &g_LevelLeafQuery;
}

// Valid leaves all share one area. A single number that is no leaf makes the whole answer -1, as
// does a null or empty list.
int CEngineClient::GetLeavesArea(const int *pLeaves, int nCount)
{
	if (!pLeaves || nCount <= 0)
		return -1;
	const CLeafGrid &grid = RunningLeafGrid();
	const bool bAllLeaves = std::all_of(pLeaves, pLeaves + nCount, [&](int nLeaf) { return grid.IsLeaf(nLeaf); });
	return bAllLeaves ? CLeafGrid::LEAF_AREA : -1;
}

bool CEngineClient::CullBox(const Vector &mins, const Vector &maxs)
{
	return IsBoxOutsideFrustum(RenderViewState().DrawnFrustum(), mins, maxs);
}

bool CEngineClient::DoesBoxTouchAreaFrustum(const Vector &mins, const Vector &maxs, int nArea)
{
	// With one area for the whole level, the area number only filters out foreign values and the
	// frustum decides the rest.
	return nArea == CLeafGrid::LEAF_AREA && !CullBox(mins, maxs);
}

namespace
{
// Passes on the running grid's lookup, so that any leaf number the finder works out agrees with
// the leaf queries above.
const GameLump_t *FindGameLump(int nId)
{
	return FindRunningGameLump(nId, [](const Vector &point) { return RunningLeafGrid().LeafOfPoint(point); });
}
} // namespace

int CEngineClient::GameLumpVersion(int nId)
{
	// A missing lump gives 0, so a lump whose version is 0 cannot be told from it here.
	const GameLump_t *pLump = FindGameLump(nId);
	return pLump ? pLump->m_nVersion : 0;
}

int CEngineClient::GameLumpSize(int nId)
{
	const GameLump_t *pLump = FindGameLump(nId);
	return pLump ? static_cast<int>(pLump->m_Bytes.size()) : 0;
}

bool CEngineClient::CopyGameLump(int nId, void *pBuffer, int nSize)
{
	const GameLump_t *pLump = FindGameLump(nId);
	// Copies the whole lump or nothing: a buffer of 99 bytes for a lump of 100 is left untouched.
	// GameLumpSize gives the size to provide.
	if (!pLump || !pBuffer || nSize < static_cast<int>(pLump->m_Bytes.size()))
		return false;
	std::copy(pLump->m_Bytes.begin(), pLump->m_Bytes.end(), static_cast<unsigned char *>(pBuffer));
	return true;
}

float CEngineClient::LightStyleValue(int nStyle)
{
	return EngineServer().LightStyles().Value(nStyle, m_flClientTime);
}

// Adds up the ambient light, the level's own lights and the dynamic lights alive at the client
// time. Without a level only its own lights drop out of the sum.
Vector CEngineClient::LightAtPoint(const Vector &point, bool bClamp)
{
	std::vector<SceneLight_t> lights;
	// Copied into a local list, so the dynamic lights appended below do not end up in the scene.
	if (const CLevelScene *pScene = RunningLevelScene())
		lights = pScene->Lights();
	for (const DynamicLight_t &light : EngineEffects().LiveDynamicLights(m_flClientTime))
	{
		if (!(light.m_nFlags & DYNAMIC_LIGHT_WORLD_ONLY))
			lights.push_back(SceneLightOf(light));
	}
	Vector colour = SunAmbient() + LightFromLights(point, nullptr, lights);
	if (bClamp)
	{
		// Each channel is limited on its own, so (2, 1, 0.5) becomes (1, 1, 0.5) and the hue can
		// shift.
		for (int i = 0; i < 3; ++i)
			colour[i] = std::clamp(colour[i], 0.0f, 1.0f);
	}
	return colour;
}

// No surface is searched for between the two points: the light is taken at the end point and the
// colour is plain white.
void CEngineClient::GetWorldSurfaceLight(const Vector &, const Vector &end, Vector &lighting, Vector &colour)
{
	lighting = LightAtPoint(end, true);
	colour.Init(1.0f, 1.0f, 1.0f);
}

void CEngineClient::GetLevelAmbientLight(Vector &colour)
{
	colour = SunAmbient();
}

void CEngineClient::KeyEvent(int nKey, bool bDown)
{
	if (m_KeyHandler)
		m_KeyHandler(nKey, bDown);
}

const char *CEngineClient::GetLevelEntityText()
{
	return HostLevel().EntityText().c_str();
}

void CEngineClient::Con_NPrintf(int nPosition, const char *pszFormat, ...)
{
	char text[1024];
	va_list args;
	va_start(args, pszFormat);
	// Longer text is cut to 1023 characters and the terminator.
	vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	Msg("[%d] %s\n", nPosition, text);
	// A later line at the same position replaces this one.
	m_NotifyLines[nPosition] = text;
}

int CEngineClient::Cmd_Argc()
{
	return m_pConsole ? m_pConsole->CommandArgs().ArgC() : 0;
}

const char *CEngineClient::Cmd_Argv(int i)
{
	return m_pConsole ? m_pConsole->CommandArgs().Arg(i) : "";
}

void *CEngineClient::SaveAllocMemory(size_t nCount, size_t nSize)
{
	// Divides because the product could wrap: 2^60 elements of 16 bytes make 2^64, which is 0 in a
	// 64-bit size_t. The test of nSize keeps the division from dividing by zero.
	if (nSize && nCount > MAX_SAVE_ALLOCATION / nSize)
	{
		Warning("Client save memory: %zu elements of %zu bytes pass the limit of %zu bytes\n", nCount, nSize,
				MAX_SAVE_ALLOCATION);
		return nullptr;
	}
	return MemAlloc_AllocZeroed(nCount * nSize);
}

void CEngineClient::SaveFreeMemory(void *pMemory)
{
	// Pairs with the MemAlloc_AllocZeroed in SaveAllocMemory; memory from another allocator must
	// not be passed here.
	MemAlloc_Free(pMemory);
}

// Uses the engine server's table, so an index names the same decal on both sides.
int CEngineClient::PrecacheDecal(const char *pszName)
{
	return EngineServer().DecalTable().Add(pszName, false);
}

int CEngineClient::SentenceIndexFromName(const char *pszName)
{
	return EngineServer().Sentences().Find(pszName);
}

const SentenceTrack *CEngineClient::GetVoiceSentence(int nSource, float &flLength)
{
	return VoicePlayback().SentenceOfSource(nSource, flLength);
}

namespace
{
// A name inside the game directory: relative and never climbing out of it.
bool StaysInGameDirectory(const char *pszName)
{
	// A colon is refused anywhere in the name, which covers drive prefixes such as C:, while a
	// slash or backslash is refused only at the start.
	if (!pszName || !pszName[0] || pszName[0] == '/' || pszName[0] == '\\' || std::strchr(pszName, ':'))
		return false;
	const std::string name(pszName);
	// Matches two dots anywhere, so a plain file name such as a..b is refused as well.
	return name.find("..") == std::string::npos;
}
} // namespace

bool CEngineClient::GetPlayerInfo(int nEntityIndex, EnginePlayerInfo_t &info)
{
	// Cleared before the checks, so a failed call leaves a blank record and not the caller's old
	// data.
	info = EnginePlayerInfo_t();
	const CServerClients &clients = EngineServer().Clients();
	if (nEntityIndex < 1 || nEntityIndex > m_nMaxClients || !clients.IsConnected(nEntityIndex))
		return false;
	// A name of 32 characters or more fills the field without a terminator.
	std::strncpy(info.m_szName, clients.Name(nEntityIndex), sizeof(info.m_szName));
	std::strncpy(info.m_szUniqueId, clients.UniqueId(nEntityIndex), sizeof(info.m_szUniqueId));
	info.m_nInfoFlag1 = clients.IsFake(nEntityIndex) ? 1 : 0;
	info.m_nInfoFlag2 = clients.IsRelay(nEntityIndex) ? 1 : 0;
	return true;
}

// Returns 0 for no match, which is free for this because client indices start at 1.
int CEngineClient::GetPlayerForUserID(int nUserId)
{
	const CServerClients &clients = EngineServer().Clients();
	for (int nIndex = 1; nIndex <= m_nMaxClients; ++nIndex)
	{
		if (clients.IsConnected(nIndex) && clients.UserId(nIndex) == nUserId)
			return nIndex;
	}
	return 0;
}

// Holds the whole source in memory and closes it before opening the destination, since "wb"
// empties that file. A failed read therefore leaves the destination as it was, and a file can be
// copied onto itself.
bool CEngineClient::CopyGameFile(const char *pszSource, const char *pszDestination)
{
	if (!StaysInGameDirectory(pszSource) || !StaysInGameDirectory(pszDestination))
	{
		Warning("CopyGameFile: \"%s\" -> \"%s\" leaves the game directory\n", pszSource ? pszSource : "",
				pszDestination ? pszDestination : "");
		return false;
	}
	IQFileSystem *pFileSystem = HostLevel().FileSystem();
	if (!pFileSystem)
		return false;
	FileHandle_t source = pFileSystem->Open(pszSource, "rb", "GAME");
	if (source == FILESYSTEM_INVALID_HANDLE)
		return false;
	std::vector<char> bytes(static_cast<size_t>(std::max<int64_t>(pFileSystem->Size(source), 0)));
	const int read = bytes.empty() ? 0 : pFileSystem->Read(bytes.data(), static_cast<int>(bytes.size()), source);
	pFileSystem->Close(source);
	if (read != static_cast<int>(bytes.size()))
		return false;
	FileHandle_t destination = pFileSystem->Open(pszDestination, "wb", "GAME");
	if (destination == FILESYSTEM_INVALID_HANDLE)
		return false;
	const int written = bytes.empty() ? 0 : pFileSystem->Write(bytes.data(), static_cast<int>(bytes.size()), destination);
	pFileSystem->Close(destination);
	// A short write counts as failure; for an empty source both sides are 0 and the copy succeeds.
	return written == static_cast<int>(bytes.size());
}
