/*
 * Defines the running node counter, which starts at zero.
 */
#include "dlls/ai/nodes/ai_nodeent.h"

int CNodeEnt::m_nNodeCount = 0;
