// CAI_NetworkManager ("ai_network"): the level's node network manager. The
// level gets an empty network before its entities are made, and a manager
// after them when the map placed none; the manager's first think makes the
// graph ready (an empty graph too), so that what waits for the graph goes on.
// A loaded game brings its manager back with the saved entities; the graph of
// the loaded level is ready again as soon as that manager is restored.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CAI_NetworkManager : public CServerOnlyPointEntity
{
public:
	CLASS_ALIASES(CAI_NetworkManager, CServerOnlyPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// The level's graph is ready again when the manager's first think ran
	// before the save; otherwise that think, restored with it, readies it.
	void OnRestore() override;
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
