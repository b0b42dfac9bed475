#include "dlls/ai/nodes/ai_dynamiclink.h"

#include "dlls/ai/nodes/ai_network.h"

// No dynamic link entity exists yet: the set-up only records that it ran.
void CAI_DynamicLink::InitDynamicLinks()
{
	g_bDynamicLinksReady = true;
}
