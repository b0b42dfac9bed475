/*
 * Keeps one static slot per kind and fills it on demand; a slot that is still null is tried again
 * at the next request.
 */
#include "dlls/world/keyframe/positioninterpolators.h"

#include "ostrum1/keyframe/keyframe.h"

#include <array>

IPositionInterpolator *GetPositionInterpolatorByKind(int nKind)
{
	static std::array<IPositionInterpolator *, 3> s_Interpolators{};
	if (nKind < 0 || nKind >= static_cast<int>(s_Interpolators.size()))
		return nullptr;
	IPositionInterpolator *&pSlot = s_Interpolators[static_cast<size_t>(nKind)];
	if (!pSlot)
		pSlot = CreatePositionInterpolator(nKind);
	return pSlot;
}
