// CAI_NetworkManager ("ai_network", named "BigNet"): owns the level's node
// graph and its edit state. The world's precache creates it (InitForLevel),
// which loads the level's graph file "maps/graphs/<level>.ain" when that is
// newer than the level file; its first think (DelayedInit) then readies the
// graph, or schedules a full build one second later that writes a new file.
// The manager and its graph are never saved: every level start, a loaded game
// included, makes them afresh from the file or the node entities.
#pragma once

#include "dlls/entities/base/pointentities.h"

#include <memory>

class CAI_GraphEditState;
class CAI_Network;
class ConVar;

// When non-zero an out-of-date graph file is still loaded and the first think
// builds nothing and resolves no links or hint targets.
extern ConVar ai_norebuildgraph;

class CAI_NetworkManager : public CServerOnlyPointEntity
{
public:
	CLASS_ALIASES(CAI_NetworkManager, CServerOnlyPointEntity);
	DATADESC_DECLARE();

	// Makes an empty graph and edit state.
	CAI_NetworkManager();
	~CAI_NetworkManager() override;

	void Spawn() override;
	// Never saved, never carried across a level change.
	int ObjectCaps() override;
	void UpdateOnRemove() override;

	// The level's set-up at the world's precache: the manager, its graph from
	// the graph file when that is current, and the first think.
	static void InitForLevel();
	// Whether the level's graph file may be loaded instead of building.
	static bool IsGraphFileCurrent(const char *pszLevelName);
	// Clears the level's graph globals; at level shutdown, after the entities.
	static void ResetLevelState();

	// Loads the level's graph file into the (empty) graph; outside edit mode.
	void ReadGraphFile();
	// Writes the graph to the level's graph file.
	void WriteGraphFile();

	// The first think: readies the graph or schedules the full build.
	void DelayedInit();
	// The edit-mode partial rebuild and its think (with the graph's debug display).
	void StartPartialRebuild();
	void RebuildThink();
	// Edit-time rebuild (E): the partial rebuild's steps at once, leaving the
	// think and the pending mark alone.
	void PartialRebuildNow();
	// End edit-time rebuild (E)
	// Builds the whole graph again now; writes it when the graph was not ready.
	void RebuildAll();

	CAI_Network *GetNetwork() const { return m_pNetwork.get(); }
	CAI_GraphEditState *GetEditState() const { return m_pEditState.get(); }
	bool NeedsRebuild() const { return m_bNeedGraphRebuild; }
	bool IsInitialized() const { return m_fInitalized; }

	// The level's manager, or null.
	static CAI_NetworkManager *Get();
	// The level's version as the level editor knows it: raised with each edit
	// session the manager opens, and what the editor commands check against.
	static int GetEditorMapVersion();

private:
	// Runs the full build and writes the graph when it was not ready.
	void BuildAndWrite();
	// Resolves the dynamic links and the hints' target nodes.
	void FinishLevelSetup();

	bool m_bNeedGraphRebuild = false;
	std::unique_ptr<CAI_GraphEditState> m_pEditState;
	std::unique_ptr<CAI_Network> m_pNetwork;
	bool m_fInitalized = false;
};

// The level's manager; null while there is none.
extern CAI_NetworkManager *g_pNetworkManager;
