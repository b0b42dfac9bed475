// The node entities of a level ("info_node" and its kin) and the record they
// hand to the hint they carry.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

// Pending (H): HintNodeData of the node entities, which CAI_Hint embeds.
struct HintNodeData
{
	DATADESC_DECLARE();

	string_t strEntityName = STRING_NONE;
	Vector vecPosition = Vector(0, 0, 0);
	short nHintType = 0;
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
// End pending (H)

// Pending (G): the node entities' running node counter, reset at every level start.
class CNodeEnt
{
public:
	static int m_nNodeCount;
};
// End pending (G)
