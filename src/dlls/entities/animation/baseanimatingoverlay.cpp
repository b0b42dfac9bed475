#include "dlls/entities/animation/baseanimatingoverlay.h"

#include <algorithm>

void CBaseAnimatingOverlay::SetNumLayers(int count)
{
	m_AnimOverlay.resize(static_cast<size_t>(std::max(count, 0)));
}

CAnimationLayer *CBaseAnimatingOverlay::GetLayerClamped(int index)
{
	if (m_AnimOverlay.empty())
		return nullptr;
	return &m_AnimOverlay[static_cast<size_t>(std::clamp(index, 0, GetNumAnimOverlays() - 1))];
}
