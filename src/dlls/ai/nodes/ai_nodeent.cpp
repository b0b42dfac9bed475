/*
 * Turns each node entity of a level into a graph node, a hint or both, and then removes the
 * entity. Parsing comes first and keeps the map block as text, which Spawn hands to the hint
 * together with the filled record. Spawn then either ties the hint to a node of a graph that is
 * already loaded or lets AddNodeToGraph create the node. The static node counter links the two
 * ways: it gives each node entity its index, so the entities must spawn in the order of the
 * graph's nodes.
 */
#include "dlls/ai/nodes/ai_nodeent.h"

#include "dlls/ai/nodes/ai_graphbuilder.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"


namespace
{
// The lowest and highest NPC states a hint takes when its keys give none.
constexpr int DEFAULT_HINT_MIN_STATE = 1;
constexpr int DEFAULT_HINT_MAX_STATE = 3;

// Without an engine interface this counts as not editing.
bool NodeEntInEditMode()
{
	return g_pEngineServer && g_pEngineServer->IsInEditMode();
}
} // namespace

int CNodeEnt::m_nNodeCount = 0;

// One class serves six entity names; Spawn and AddNodeToGraph tell them apart by class name.
ENTITY_FACTORY(info_node, CNodeEnt);
ENTITY_FACTORY(info_node_hint, CNodeEnt);
ENTITY_FACTORY(info_node_air, CNodeEnt);
ENTITY_FACTORY(info_node_air_hint, CNodeEnt);
ENTITY_FACTORY(info_node_climb, CNodeEnt);
ENTITY_FACTORY(info_hint, CNodeEnt);

DATADESC_BEGIN_ROOT(HintNodeData)
	DATADESC_MEMBER(strEntityName, FIELD_STRING),
	DATADESC_KEY(nHintType, FIELD_SHORT, "hinttype"),
	DATADESC_MEMBER(nNodeID, FIELD_INTEGER),
	DATADESC_KEY(strGroup, FIELD_STRING, "Group"),
	DATADESC_KEY(iDisabled, FIELD_INTEGER, "StartHintDisabled"),
	DATADESC_KEY(iszActivityName, FIELD_STRING, "hintactivity"),
	DATADESC_KEY(nTargetBZNodeID, FIELD_INTEGER, "TargetNode"),
	DATADESC_KEY(fIgnoreFacing, FIELD_INTEGER, "IgnoreFacing"),
	DATADESC_KEY(minState, FIELD_INTEGER, "MinimumState"),
	DATADESC_KEY(maxState, FIELD_INTEGER, "MaximumState"),
	DATADESC_KEY(nBZNodeID, FIELD_INTEGER, "nodeid"),
DATADESC_END(HintNodeData)

DATADESC_BEGIN(CNodeEnt)
	DATADESC_EMBEDDED(m_NodeData),
DATADESC_END(CNodeEnt)

CNodeEnt::CNodeEnt()
{
	// AddNodeToGraph tests a bit of this field, so it must start clear; only a node made during
	// editing has the bit set before it spawns.
	m_debugOverlays = 0;
}

void CNodeEnt::ParseMapData(CEntityMapData *pMapData)
{
	// The hint reads the same block as its own keys: it is kept as text.
	CEntityMapData copy = *pMapData;
	char key[MAPKEY_MAXLENGTH];
	char value[MAPKEY_MAXLENGTH];
	m_MapData.clear();
	if (copy.GetFirstKey(key, value))
	{
		do
		{
			// A key hinttype with the value 5 becomes the line "hinttype" "5".
			m_MapData.append("\"").append(key).append("\" \"").append(value).append("\"\n");
		} while (copy.GetNextKey(key, value));
	}
	// The closing brace is added even when there are no keys, so the text is empty only for an
	// entity that was never parsed, and Spawn then passes null.
	m_MapData.append("}\n");
	BaseClass::ParseMapData(pMapData);
}

// Drops whatever owner is given.
void CNodeEnt::SetOwnerEntity(CBaseEntity *)
{
	BaseClass::SetOwnerEntity(nullptr);
}

void CNodeEnt::Spawn()
{
	m_NodeData.strEntityName = GetEntityName();
	m_NodeData.position = GetAbsOrigin();
	m_NodeData.nNodeID = -1;
	// Zero stands for a missing key, and each bound is filled in by itself: a map giving only a
	// minimum of 2 ends up with 2 to 3.
	if (m_NodeData.minState == 0)
		m_NodeData.minState = DEFAULT_HINT_MIN_STATE;
	if (m_NodeData.maxState == 0)
		m_NodeData.maxState = DEFAULT_HINT_MAX_STATE;
	const char *pszMapData = m_MapData.empty() ? nullptr : m_MapData.c_str();

	// A bare hint has no graph node, so it leaves before the counter moves; counting it would
	// shift the index of every later node entity.
	if (ClassMatches("info_hint"))
	{
		if (m_NodeData.nHintType)
			CAI_Hint::CreateFromNodeData(m_NodeData, pszMapData);
		else
			DevWarning("WARNING: Hint node (VarnokID: %d) with no hint type!\n", m_NodeData.nBZNodeID);
		UTIL_RemoveImmediate(this);
		return;
	}

	CAI_Hint *pHint = nullptr;
	if (ClassMatches("info_node_hint") || ClassMatches("info_node_air_hint"))
	{
		const bool bNamed = m_NodeData.strEntityName != STRING_NONE && *STRING(m_NodeData.strEntityName);
		const bool bGrouped = m_NodeData.strGroup != STRING_NONE && *STRING(m_NodeData.strGroup);
		if (m_NodeData.nHintType || bGrouped || bNamed)
		{
			// The counter is raised only further down, so here it is still this entity's own
			// index: 2 for the third node entity.
			m_NodeData.nNodeID = m_nNodeCount;
			pHint = CAI_Hint::CreateFromNodeData(m_NodeData, pszMapData);
		}
	}

	if (g_bGraphReady && !NodeEntInEditMode())
	{
		// The graph came from the graph file: its n-th node is this entity's.
		if (pHint)
		{
			CAI_Node *pNode = g_pBigNet ? g_pBigNet->GetNode(m_nNodeCount) : nullptr;
			if (pNode)
				pNode->SetHint(pHint);
			else
				DevMsg("AI node graph corrupt\n");
		}
		// Nodes without a hint count too. If entity 0 is plain and entity 1 has a hint, the hint
		// must land on node 1.
		++m_nNodeCount;
		UTIL_RemoveImmediate(this);
		return;
	}

	AddNodeToGraph(pHint);
	UTIL_RemoveImmediate(this);
}

void CNodeEnt::AddNodeToGraph(CAI_Hint *pHint)
{
	// Raised before the early returns, so an entity that adds no node still uses up its index.
	++m_nNodeCount;
	if (!g_pBigNet)
	{
		DevWarning("%s at (%.0f, %.0f, %.0f): the level has no node graph\n", GetClassname(), GetAbsOrigin().x,
				   GetAbsOrigin().y, GetAbsOrigin().z);
		return;
	}
	// A full graph refuses the node (with its message); the entity adds nothing.
	CAI_Node *pNode = g_pBigNet->AddNode(GetAbsOrigin(), GetAbsAngles().y);
	if (!pNode)
		return;
	pNode->SetHint(pHint);
	// Records which editor ID belongs to the graph's own node ID, as the two are numbered
	// separately.
	if (g_pGraphEditState)
		g_pGraphEditState->SetEditorId(pNode->GetId(), m_NodeData.nBZNodeID);

	if (ClassMatches("info_node_air") || ClassMatches("info_node_air_hint"))
		pNode->SetType(NODE_AIR);
	else if (ClassMatches("info_node_climb"))
		pNode->SetType(NODE_CLIMB);
	else
		pNode->SetType(NODE_GROUND);
	pNode->SetInfo(static_cast<unsigned int>(GetSpawnFlags() & NODE_SPAWNFLAGS_INFO_MASK) << NODE_SPAWNFLAGS_INFO_SHIFT);

	// A node made while editing asks for a rebuild and gets its position set up here, after its
	// type and info are in place.
	if (m_debugOverlays & OVERLAY_NODE_CREATED_IN_EDIT)
	{
		if (g_pGraphEditState)
			g_pGraphEditState->AddDebugFlags(GRAPH_REBUILD_PENDING);
		pNode->AddInfo(NODE_INFO_EDITED);
		g_AIGraphBuilder.InitNodePosition(g_pBigNet, pNode);
	}
}
