/*
 * Sets a node's hint by storing the bare pointer, null included.
 */
#include "dlls/ai/nodes/ai_node.h"

void CAI_Node::SetHint(CAI_Hint *pHint)
{
	m_pNodeHint = pHint;
}
