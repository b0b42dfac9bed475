/*
 * Defines the dynamic-link readiness flag, which starts out false.
 */
#include "dlls/ai/nodes/ai_network.h"

bool g_bDynamicLinksReady = false;
