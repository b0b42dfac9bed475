// CAI_TacticalServices: the NPC's searches for cover and lines of fire over the
// level's node network. Each search takes the nearest acceptable node to the
// place it searches around; the line-of-fire search takes the NPC's own spot
// first when that already serves.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

#include <functional>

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

	// A node within maxDistance of the NPC, at least minDistance from the
	// threat, whose spot (raised by the NPC's view offset) the threat's eyes
	// cannot see and that the NPC accepts as cover.
	bool FindCoverNode(const Vector &threatOrigin, const Vector &threatEye, float minDistance, float maxDistance,
					   Vector *pResult);
	// The same around another origin.
	bool FindCoverNodeFrom(const Vector &searchOrigin, const Vector &threatOrigin, const Vector &threatEye,
						   float minDistance, float maxDistance, Vector *pResult);
	// A spot between minDistance and maxDistance from the target from which
	// the NPC has a line of fire at the target's eyes: where it stands, else
	// the nearest such node.
	bool FindLos(const Vector &targetOrigin, const Vector &targetEye, float minDistance, float maxDistance,
				 Vector *pResult);
	// The nearest node within the NPC's cover radius that lies farther from
	// the threat than the NPC does.
	bool FindBackAwayNode(const Vector &threatOrigin, Vector *pResult);

private:
	// The nearest node to the origin, within maxDistance of it, that the test accepts.
	bool FindNearestNode(const Vector &origin, float maxDistance, const std::function<bool(const Vector &, int)> &accept,
						 Vector *pResult);

	CAI_Network *m_pNetwork = nullptr;
	CAI_Pathfinder *m_pPathfinder = nullptr;
};
