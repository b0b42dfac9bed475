/*
 * Describes the hint record's fields for the data description system: most are filled from the map
 * keys named here, while the entity name and the node index have no key and must be set by code.
 */
#include "dlls/ai/nodes/ai_nodeent.h"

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
