// CAI_TacticalServices: the NPC's searches for cover and lines of fire over the
// level's node network. This form searches nothing yet: it keeps the network
// and the NPC's pathfinder for the searches to come, and finds no spot.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"

class CAI_Network;
class CAI_Pathfinder;

class CAI_TacticalServices : public CAI_Component
{
public:
	CLASS_ALIASES_ROOT(CAI_TacticalServices);
	DATADESC_DECLARE();

	explicit CAI_TacticalServices(CAI_BaseNPC *pOuter = nullptr) : CAI_Component(pOuter) {}

	// Keeps the network and caches the outer's pathfinder.
	void Init(CAI_Network *pNetwork);
	CAI_Network *GetNetwork() const { return m_pNetwork; }
	CAI_Pathfinder *GetPathfinder() const { return m_pPathfinder; }

private:
	CAI_Network *m_pNetwork = nullptr;
	CAI_Pathfinder *m_pPathfinder = nullptr;
};
