// NodeEditorTest: a player in a level with a floor and a wall 100 units ahead
// along +x, the level's network manager with its (ready, empty) node graph and
// edit state, the node editor in edit mode, a level editor that records each
// command it is sent, and a console that runs the editor's commands as the
// player's client.
#pragma once

#include "../player/featureplayerfixture.h"

#include "dlls/ai/nodes/ai_entityeditor.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_networkmanager.h"
#include "dlls/ai/nodes/ai_nodeeditor.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/gameinterface/editorlink/editorlink.h"
#include "engine/console/hostconsole.h"
#include "engine/services/debugoverlay.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A level editor that keeps every command line it is sent; it refuses the
// commands that begin with m_RefusedPrefix, and is not found while not running.
class CRecordingEditor final : public IEditorTransport
{
public:
	bool FindEditor() override { return m_bRunning; }
	bool SendCommand(const char *pszCommand) override
	{
		m_Sent.emplace_back(pszCommand);
		return m_RefusedPrefix.empty() || m_Sent.back().rfind(m_RefusedPrefix, 0) != 0;
	}
	// The commands sent, without the map version checks that precede each edit.
	std::vector<std::string> Edits() const
	{
		std::vector<std::string> edits;
		for (const std::string &line : m_Sent)
		{
			if (line.rfind("map_check_version", 0) != 0)
				edits.push_back(line);
		}
		return edits;
	}

	std::vector<std::string> m_Sent;
	std::string m_RefusedPrefix;
	bool m_bRunning = true;
};

class NodeEditorTest : public FeaturePlayerTest
{
protected:
	void SetUp() override
	{
		FeaturePlayerTest::SetUp();
		m_Globals.m_pszMapName = "edit_demo";
		NodeEditor() = CAI_NodeEditor();
		EngineServer().SetEditMode(true);
		CAI_NetworkManager::InitForLevel();
		m_pManager = g_pNetworkManager;
		ASSERT_NE(m_pManager, nullptr);
		// The graph is taken as built: the first think's build is not wanted.
		m_pManager->SetThink(nullptr);
		m_pNetwork = g_pBigNet;
		m_pEditState = g_pGraphEditState;
		g_bGraphReady = true;
		EntityEditor() = CAI_EntityEditor();
		Editor_SetTransport(&m_Editor);
		EngineServer().SetConsole(&Console());
		UTIL_SetCommandClientIndex(1);
		DebugOverlay().ClearAllOverlays();
		g_pDebugOverlay = &DebugOverlay();
		s_nDisconnects = 0;
	}
	void TearDown() override
	{
		g_pDebugOverlay = nullptr;
		DebugOverlay().ClearAllOverlays();
		UTIL_SetCommandClientIndex(0);
		EngineServer().SetConsole(nullptr);
		EngineServer().SetEditMode(false);
		Editor_SetTransport(nullptr);
		if (g_pNetworkManager)
			UTIL_RemoveImmediate(g_pNetworkManager);
		CAI_NetworkManager::ResetLevelState();
		NodeEditor() = CAI_NodeEditor();
		EntityEditor() = CAI_EntityEditor();
		FeaturePlayerTest::TearDown();
	}

	// Runs a console line as the player's client, then what it asked the server to run.
	void Run(const std::string &line)
	{
		Console().Service().ExecuteCommand(line);
		EngineServer().ServerExecute();
	}

	// Turns the player's eyes to the point.
	void LookAt(const Vector &point)
	{
		const Vector eye = m_pPlayer->EyePosition();
		const Vector to = point - eye;
		constexpr float RADIANS_TO_DEGREES = 57.29578f;
		const float flYaw = std::atan2(to.y, to.x) * RADIANS_TO_DEGREES;
		const float flPitch = -std::atan2(to.z, std::sqrt(to.x * to.x + to.y * to.y)) * RADIANS_TO_DEGREES;
		m_pPlayer->pl.v_angle = QAngle(flPitch, flYaw, 0.0f);
	}

	// A ground node with the editor id.
	CAI_Node *AddNode(const Vector &origin, int editorId, int type = NODE_GROUND)
	{
		CAI_Node *pNode = m_pNetwork->AddNode(origin, 0.0f);
		pNode->SetType(type);
		m_pEditState->SetEditorId(pNode->GetId(), editorId);
		return pNode;
	}

	static CHostConsole &Console();

	CAI_NetworkManager *m_pManager = nullptr;
	CAI_Network *m_pNetwork = nullptr;
	CAI_GraphEditState *m_pEditState = nullptr;
	CRecordingEditor m_Editor;
	// The times the server asked for "disconnect".
	static inline int s_nDisconnects = 0;
};
