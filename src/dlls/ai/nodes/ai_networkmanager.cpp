#include "dlls/ai/nodes/ai_networkmanager.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_dynamiclink.h"
#include "dlls/ai/nodes/ai_graphbuilder.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_graphfile.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_hintsearch.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_nodeent.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/editorlink/editorlink.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <string>
#include <vector>

ConVar ai_norebuildgraph("ai_norebuildgraph", "0");

CAI_NetworkManager *g_pNetworkManager = nullptr;

namespace
{
constexpr const char *NETWORK_MANAGER_CLASS = "ai_network";
constexpr const char *NETWORK_MANAGER_NAME = "BigNet";
constexpr const char *GRAPH_PATH_ID = "GAME";
// The full build waits this long after the first think.
constexpr float FULL_REBUILD_DELAY = 1.0f;
// A graph file of a full level is well below a megabyte; anything far larger is
// not a graph file and is not read into memory.
constexpr long long MAX_GRAPH_FILE_SIZE = 64ll * 1024 * 1024;
// The level's version as the level editor knows it; raised with each session
// the manager opens.
int s_nEditorMapVersion = 0;

const char *LevelName()
{
	return g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
}

bool InEditMode()
{
	return g_pEngineServer && g_pEngineServer->IsInEditMode();
}

std::string GraphFilePath(const char *pszLevelName)
{
	return std::string("maps/graphs/") + pszLevelName + ".ain";
}

// The level file the host loads levels from.
std::string LevelFilePath(const char *pszLevelName)
{
	return std::string("maps/") + pszLevelName + ".map";
}

// A new game or a background level: the level's entities came from its map.
bool IsFreshLevelStart()
{
	return !g_pFrameState ||
		   (g_pFrameState->m_nLoadType != MapLoad_LoadGame && g_pFrameState->m_nLoadType != MapLoad_Transition);
}

bool LevelHasNPCs()
{
	return !g_NpcList.empty();
}

class CAI_NetworkLevelHook final : public CAutoGameSystem
{
public:
	void LevelShutdownPostEntity() override { CAI_NetworkManager::ResetLevelState(); }
};
CAI_NetworkLevelHook g_AINetworkLevelHook;
} // namespace

ENTITY_FACTORY(ai_network, CAI_NetworkManager);

DATADESC_BEGIN(CAI_NetworkManager)
	DATADESC_MEMBER(m_bNeedGraphRebuild, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_fInitalized, FIELD_BOOLEAN),
	DATADESC_FUNCTION(DelayedInit),
	DATADESC_FUNCTION(RebuildThink),
DATADESC_END(CAI_NetworkManager)

CAI_NetworkManager::CAI_NetworkManager()
	: m_pNetwork(std::make_unique<CAI_Network>())
{
	m_pEditState = std::make_unique<CAI_GraphEditState>(m_pNetwork.get());
	g_bDynamicLinksReady = false;
}

CAI_NetworkManager::~CAI_NetworkManager()
{
	if (g_pNetworkManager == this)
		g_pNetworkManager = nullptr;
	if (g_pGraphEditState == m_pEditState.get())
		g_pGraphEditState = nullptr;
	// Nothing may go on using the graph this manager frees.
	if (g_pBigNet == m_pNetwork.get())
	{
		g_pBigNet = nullptr;
		g_bGraphReady = false;
		g_bDynamicLinksReady = false;
	}
	m_pEditState.reset();
}

void CAI_NetworkManager::Spawn()
{
	BaseClass::Spawn();
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
}

int CAI_NetworkManager::ObjectCaps()
{
	return (BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS) | FCAP_NOT_SAVED;
}

void CAI_NetworkManager::UpdateOnRemove()
{
	if (g_pNetworkManager == this)
		g_pNetworkManager = nullptr;
	BaseClass::UpdateOnRemove();
}

int CAI_NetworkManager::GetEditorMapVersion()
{
	return s_nEditorMapVersion;
}

CAI_NetworkManager *CAI_NetworkManager::Get()
{
	return g_pNetworkManager;
}

void CAI_NetworkManager::InitForLevel()
{
	// The world's precache runs once per level; a second call keeps the level's graph.
	if (g_pNetworkManager)
		return;
	// Levels carry no version of their own: each starts at 0 with the editor.
	s_nEditorMapVersion = 0;
	CBaseEntity *pEntity = CreateEntityByName(NETWORK_MANAGER_CLASS);
	auto *pManager = dynamic_cast<CAI_NetworkManager *>(pEntity);
	if (!pManager)
	{
		Warning("classname %s used to create wrong class type\n", NETWORK_MANAGER_CLASS);
		if (pEntity)
			UTIL_RemoveImmediate(pEntity);
		return;
	}
	g_pNetworkManager = pManager;
	g_pBigNet = pManager->GetNetwork();
	g_pGraphEditState = pManager->GetEditState();
	pManager->SetName(AllocPooledString(NETWORK_MANAGER_NAME));
	DispatchSpawn(pManager);
	if (InEditMode())
		ai_norebuildgraph.SetValue(0);
	if (IsGraphFileCurrent(LevelName()))
		pManager->ReadGraphFile();
	CNodeEnt::m_nNodeCount = 0;
	pManager->SetThink(&CAI_NetworkManager::DelayedInit);
	pManager->SetNextThink(CurrentTime());
}

bool CAI_NetworkManager::IsGraphFileCurrent(const char *pszLevelName)
{
	if (!g_pFileSystem || !pszLevelName)
		return false;
	const std::string levelPath = LevelFilePath(pszLevelName);
	const std::string graphPath = GraphFilePath(pszLevelName);
	if (!g_pFileSystem->FileExists(levelPath.c_str(), GRAPH_PATH_ID) ||
		!g_pFileSystem->FileExists(graphPath.c_str(), GRAPH_PATH_ID))
		return false;
	const long levelTime = g_pFileSystem->GetFileTime(levelPath.c_str(), GRAPH_PATH_ID);
	const long graphTime = g_pFileSystem->GetFileTime(graphPath.c_str(), GRAPH_PATH_ID);
	if (levelTime <= graphTime)
		return true;
	if (!ai_norebuildgraph.GetBool())
	{
		DevMsg(2, ".AIN File will be updated\n\n");
		return false;
	}
	DevMsg(2, ".AIN File will *NOT* be updated. User Override.\n\n");
	DevMsg("\n*****Node Graph Rebuild OVERRIDDEN by user*****\n\n");
	return true;
}

void CAI_NetworkManager::ResetLevelState()
{
	g_bDynamicLinksReady = false;
	g_bGraphReady = false;
	g_pBigNet = nullptr;
}

void CAI_NetworkManager::ReadGraphFile()
{
	if (InEditMode() || !g_pFileSystem)
		return;
	g_pFileSystem->CreateDirHierarchy("maps", GRAPH_PATH_ID);
	g_pFileSystem->CreateDirHierarchy("maps/graphs", GRAPH_PATH_ID);
	const std::string path = GraphFilePath(LevelName());
	FileHandle_t file = g_pFileSystem->Open(path.c_str(), "rb", GRAPH_PATH_ID);
	if (!file)
	{
		DevWarning(2, "Couldn't create %s!\n", path.c_str());
		return;
	}
	const long long size = g_pFileSystem->Size(file);
	if (size < 0 || size > MAX_GRAPH_FILE_SIZE)
	{
		g_pFileSystem->Close(file);
		DevMsg("AI node graph %s is corrupt: it is too large\n", path.c_str());
		return;
	}
	std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
	const int read = g_pFileSystem->Read(text.data(), static_cast<int>(size), file);
	g_pFileSystem->Close(file);
	text[static_cast<size_t>(read > 0 ? read : 0)] = '\0';

	const GraphFileResult_t result = AI_ReadGraphText(text.data(), path.c_str(), *m_pNetwork, m_pEditState.get());
	if (result != GRAPHFILE_OK)
	{
		// A damaged file counts as out of date: the level builds its graph afresh.
		m_pNetwork->Clear();
		m_pEditState->ResetEditorIdTable(CAI_Network::MAX_NODES);
		return;
	}
	g_bGraphReady = true;
	g_bDynamicLinksReady = false;
}

void CAI_NetworkManager::WriteGraphFile()
{
	if (!g_pFileSystem || (LevelHasNPCs() && m_pNetwork->NumNodes() == 0))
		return;
	const std::string path = GraphFilePath(LevelName());
	const size_t slash = path.find_last_of("/\\");
	g_pFileSystem->CreateDirHierarchy(path.substr(0, slash).c_str(), GRAPH_PATH_ID);
	const std::string text = AI_WriteGraphText(*m_pNetwork, m_pEditState.get());
	FileHandle_t file = g_pFileSystem->Open(path.c_str(), "w+", GRAPH_PATH_ID);
	if (!file)
	{
		DevWarning(2, "Couldn't create %s!\n", path.c_str());
		return;
	}
	g_pFileSystem->Write(text.data(), static_cast<int>(text.size()), file);
	g_pFileSystem->Close(file);
}

void CAI_NetworkManager::BuildAndWrite()
{
	g_bDynamicLinksReady = false;
	GraphBuilder().Build(m_pNetwork.get());
	if (!g_bGraphReady)
	{
		WriteGraphFile();
		g_bGraphReady = true;
	}
}

void CAI_NetworkManager::RebuildAll()
{
	BuildAndWrite();
}

void CAI_NetworkManager::FinishLevelSetup()
{
	InitDynamicLinks();
	CAI_HintSearch::FixupAllTargets();
}

void CAI_NetworkManager::DelayedInit()
{
	// Saves made before the manager stopped being saved hold one: the level made
	// its own at the world's precache, and the restored one goes.
	if (g_pNetworkManager != this)
	{
		SetThink(nullptr);
		UTIL_Remove(this);
		return;
	}
	if (!ai_norebuildgraph.GetBool())
	{
		if (m_bNeedGraphRebuild)
		{
			m_bNeedGraphRebuild = false;
			BuildAndWrite();
			if (InEditMode() && g_pEngineServer)
				g_pEngineServer->ServerCommand("exec map_edit.cfg\n");
			SetThink(nullptr);
			FinishLevelSetup();
		}
		else if (g_bGraphReady && !InEditMode())
			FinishLevelSetup();
		else if (m_pNetwork->NumNodes() == 0 && !InEditMode())
		{
			// No node entity spawned (a level without nodes, or a loaded game,
			// whose node entities are not made again): there is nothing to build,
			// and the level's NPCs need not stand a second while the world runs.
			// Only a fresh start writes the empty graph, so that a loaded game
			// never hides the nodes of the level's file behind an empty one.
			if (IsFreshLevelStart())
				WriteGraphFile();
			g_bGraphReady = true;
			FinishLevelSetup();
		}
		else
		{
			if (InEditMode())
			{
				const EditorSendResult_t result = Editor_BeginSession(LevelName(), s_nEditorMapVersion, false);
				if (result != Editor_OK)
				{
					const char *pszReason = result == Editor_BadWindow ? "Brimvane not running...\n"
																		: "BZ/Engine map versions different...\n";
					DevMsg("\nAborting map_edit\n%s\n", pszReason);
					UTIL_ClientPrintAll(PRINT_TO_CENTER, pszReason);
					if (g_pEngineServer)
						g_pEngineServer->ServerCommand("disconnect\n");
					SetThink(nullptr);
					return;
				}
				++s_nEditorMapVersion;
			}
			DevMsg("Node Graph out of Date. Rebuilding...\n");
			UTIL_ClientPrintAll(PRINT_TO_CENTER, "Node Graph out of Date. Rebuilding...\n");
			m_bNeedGraphRebuild = true;
			SetNextThink(CurrentTime() + FULL_REBUILD_DELAY);
			return;
		}
	}
	SetThink(nullptr);
	if (!InEditMode())
		m_pEditState->FreeEditorIdTable();
	m_fInitalized = true;
	if (LevelHasNPCs() && m_pNetwork->NumNodes() == 0)
		DevMsg("WARNING: Level contains NPCs but has no path nodes\n");
}
