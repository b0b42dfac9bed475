// Pending (G): the hints' target-node fix-up the network manager runs at its first think.
#pragma once

class CAI_HintSearch
{
public:
	// Every hint resolves its target node from its editor id.
	static void FixupAllTargets();
};
// End pending (G)
