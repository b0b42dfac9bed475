#include "dlls/ai/navigation/ai_pathfinder.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_network.h"

#include <limits>

// The pathfinder keeps no saved state of its own yet.
DATADESC_BEGIN_ROOT(CAI_Pathfinder)
DATADESC_END(CAI_Pathfinder)

int CAI_Pathfinder::NearestNodeToNPC()
{
	if (!m_pNetwork || !GetOuter())
		return -1;
	const Vector origin = GetOuter()->GetAbsOrigin();
	int nearest = -1;
	float bestDistSqr = std::numeric_limits<float>::max();
	for (int id = 0; id < m_pNetwork->NumNodes(); ++id)
	{
		const float distSqr = (m_pNetwork->GetNodePosition(GetOuter()->GetHullType(), id) - origin).LengthSqr();
		if (distSqr < bestDistSqr)
		{
			bestDistSqr = distSqr;
			nearest = id;
		}
	}
	return nearest;
}
