// Pending (G): the dynamic links' set-up the network manager runs at its first think.
#pragma once

class CAI_DynamicLink
{
public:
	// Resolves and applies every dynamic link of the level's graph.
	static void InitDynamicLinks();
};
// End pending (G)
