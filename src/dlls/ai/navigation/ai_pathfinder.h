// CAI_Pathfinder: builds routes over the level's node network. This form
// builds none yet: it keeps the network and finds the node nearest the NPC.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"

class CAI_Network;

// Pending (P): the pathfinder's variable the move probe's stand check reads too.
class ConVar;
extern ConVar test_nav_opt;
// End pending (P)

class CAI_Pathfinder : public CAI_Component
{
public:
	CLASS_ALIASES_ROOT(CAI_Pathfinder);
	DATADESC_DECLARE();

	explicit CAI_Pathfinder(CAI_BaseNPC *pOuter = nullptr) : CAI_Component(pOuter) {}

	virtual void Init(CAI_Network *pNetwork) { m_pNetwork = pNetwork; }
	// The node nearest the NPC's position for its hull, by straight distance;
	// -1 without a network or nodes.
	virtual int NearestNodeToNPC();
	virtual void DrawDebugGeometryOverlays(int) {}
	CAI_Network *GetNetwork() const { return m_pNetwork; }
	virtual bool CanUseLocalNavigation() { return true; }

private:
	CAI_Network *m_pNetwork = nullptr;
};
