// CAI_NetworkManager ("ai_network"): the level's node network manager. The
// level gets an empty network before its entities are made, and a manager
// after them when the map placed none; the manager's first think makes the
// graph ready (an empty graph too), so that what waits for the graph goes on.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CAI_NetworkManager : public CServerOnlyPointEntity
{
public:
	CLASS_ALIASES(CAI_NetworkManager, CServerOnlyPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void UpdateOnRemove() override;
	// Marks the level's graph ready.
	void DelayedInit();

	// The level's manager, or null.
	static CAI_NetworkManager *Get();
};

// Creates the level's empty network when it has none (level start, before the
// entities), and the manager when the map placed none (after them).
void AI_NetworkLevelInitPreEntity();
void AI_NetworkLevelInitPostEntity();
// Frees the network the level was given and forgets the graph.
void AI_NetworkLevelShutdown();
