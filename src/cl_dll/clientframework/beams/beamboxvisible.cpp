/*
 * Boxes the beam's two ends and asks the engine about the visible set before the frustum; without
 * an engine client the answer is false.
 */
#include "cl_dll/clientframework/beams/beamboxvisible.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>

bool BeamBoxVisible(const Vector &start, const Vector &end, bool bVisibleSetOnly)
{
	Vector mins;
	Vector maxs;
	for (int axis = 0; axis < 3; ++axis)
	{
		mins[axis] = std::min(start[axis], end[axis]);
		maxs[axis] = std::max(start[axis], end[axis]);
		// A beam along an axis would otherwise give a box without volume.
		if (mins[axis] == maxs[axis])
			maxs[axis] += 1.0f;
	}
	if (!g_pEngineClient || !g_pEngineClient->IsBoxInVisibleSet(mins, maxs))
		return false;
	return bVisibleSetOnly || !g_pEngineClient->CullBox(mins, maxs);
}
