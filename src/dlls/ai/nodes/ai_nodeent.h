// CNodeEnt: the level's node entities ("info_node", "info_node_air",
// "info_node_climb", "info_node_hint", "info_node_air_hint" and "info_hint").
// Each adds its node to the level's graph (or, when the graph came from the
// graph file, only finds its loaded node again), creates its hint when it
// carries one, and removes itself at spawn. HintNodeData is what a node entity
// hands the hint it creates.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <string>

class CAI_Hint;

// The node entity's hint keys, shared by the node entity and its hint.
struct HintNodeData
{
	CLASS_ALIASES_ROOT(HintNodeData);
	DATADESC_DECLARE();

	virtual ~HintNodeData() = default;

	string_t strEntityName = STRING_NONE;
	Vector position = Vector(0, 0, 0);
	int16_t nHintType = 0;
	int nNodeID = -1;
	string_t strGroup = STRING_NONE;
	int iDisabled = 0;
	string_t iszActivityName = STRING_NONE;
	int nTargetBZNodeID = -1;
	int fIgnoreFacing = 0;
	int minState = 0;
	int maxState = 0;
	int nBZNodeID = -1;
};

// Spawn flags 0x1..0x100 mark hulls 0..8 as fitting without a test, 0x200
// keeps the node at its placed height; the node takes them shifted by this.
constexpr int NODE_SPAWNFLAGS_INFO_SHIFT = 5;
constexpr int SF_NODE_NO_FLOOR_DROP = 0x200;
// Only those ten flags become node information: higher spawn flags would
// reach the builder's and the editor's own bits.
constexpr int NODE_SPAWNFLAGS_INFO_MASK = 0x3FF;
// Set by the level editor link on node entities created in edit mode.
constexpr int OVERLAY_NODE_CREATED_IN_EDIT = 0x1000000;

class CNodeEnt : public CServerOnlyPointEntity
{
public:
	CLASS_ALIASES(CNodeEnt, CServerOnlyPointEntity);
	DATADESC_DECLARE();

	CNodeEnt();

	// Keeps the entity's key block, which its hint parses as its own.
	void ParseMapData(CEntityMapData *pMapData) override;
	// Adds the node and creates the hint; the entity is gone afterwards.
	void Spawn() override;
	// Node entities keep no owner.
	void SetOwnerEntity(CBaseEntity *) override;

	const HintNodeData &GetNodeData() const { return m_NodeData; }

	HintNodeData m_NodeData;

	// Node entities spawned since the level started (hint-only ones excluded):
	// the n-th owns node n, which is how a loaded graph finds its hints again.
	// The network manager sets it to 0 at every level start.
	static int m_nNodeCount;

private:
	// Adds the entity's node to the level's graph, carrying the hint.
	void AddNodeToGraph(CAI_Hint *pHint);

	std::string m_MapData;
};
