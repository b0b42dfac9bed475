// GraphBuildTest: a level of real brushes loaded by the host, the level's node
// graph and its edit state, node entities created from level text as the map
// loader creates them, and the graph builder run over them.
#pragma once

#include "../entities/leveltracefixture.h"

#include "dlls/ai/nodes/ai_graphbuilder.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_nodeent.h"
#include "dlls/entities/mapload/mapentities.h"

#include <memory>
#include <string>

class GraphBuildTest : public LevelTraceTest
{
protected:
	// A floor whose top is at height 0 from -1024 to 1024 on both axes.
	static constexpr const char *FLOOR_BRUSH = "{ box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n";

	void SetUp() override
	{
		LevelTraceTest::SetUp();
		m_Globals.m_flCurTime = 20.0f;
		m_Globals.m_flFrameTime = 0.015f;
		m_pSavedNet = g_pBigNet;
		m_pSavedEditState = g_pGraphEditState;
		m_bSavedReady = g_bGraphReady;
		m_pNetwork = std::make_unique<CAI_Network>();
		m_pEditState = std::make_unique<CAI_GraphEditState>(m_pNetwork.get());
		g_pBigNet = m_pNetwork.get();
		g_pGraphEditState = m_pEditState.get();
		g_bGraphReady = false;
		CNodeEnt::m_nNodeCount = 0;
	}
	void TearDown() override
	{
		CAI_GraphBuilder::SetDebugPair(-1, -1);
		CNodeEnt::m_nNodeCount = 0;
		// The test hull goes with the level's entities.
		gEntList.Clear();
		HostLevel().SetWorldEntity(nullptr);
		g_pBigNet = m_pSavedNet;
		g_pGraphEditState = m_pSavedEditState;
		g_bGraphReady = m_bSavedReady;
		m_pEditState.reset();
		m_pNetwork.reset();
		LevelTraceTest::TearDown();
	}

	// Loads the world of the brushes (each "{ box ... }") with its world
	// entity, which the probe's traces name as what they hit. The world's
	// precache gives the level a network manager of its own: the test's graph
	// stays the level's.
	void LoadWorld(const std::string &brushes)
	{
		LoadLevel("graphbuild", ("{ \"classname\" \"worldspawn\" " + brushes + "}\n").c_str());
		CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(pWorld, nullptr);
		HostLevel().SetWorldEntity(pWorld);
		DispatchSpawn(pWorld);
		g_pBigNet = m_pNetwork.get();
		g_pGraphEditState = m_pEditState.get();
		g_bGraphReady = false;
		CNodeEnt::m_nNodeCount = 0;
	}

	// Creates and spawns the entities of the text, as the map loader does.
	static void SpawnEntities(const std::string &text) { MapEntity_ParseAllEntities(text.c_str()); }

	// The level text of a node entity at the point.
	static std::string NodeText(const Vector &origin, const char *pszClass = "info_node", const std::string &keys = "")
	{
		char text[256];
		std::snprintf(text, sizeof(text), "{ \"classname\" \"%s\" \"origin\" \"%g %g %g\" ", pszClass, origin.x,
					  origin.y, origin.z);
		return text + keys + " }\n";
	}

	void Build() { g_AIGraphBuilder.Build(m_pNetwork.get()); }

	// The node's link to the other node, or null.
	CAI_Link *LinkBetween(int a, int b) const { return m_pNetwork->GetNode(a)->GetLink(b); }

	std::unique_ptr<CAI_Network> m_pNetwork;
	std::unique_ptr<CAI_GraphEditState> m_pEditState;

private:
	CAI_Network *m_pSavedNet = nullptr;
	CAI_GraphEditState *m_pSavedEditState = nullptr;
	bool m_bSavedReady = false;
};
