#include "cl_dll/animation/c_baseanimatingoverlay.h"

#include <algorithm>

void C_BaseAnimatingOverlay::SetNumAnimOverlays(int count)
{
	count = std::max(count, 0);
	while (m_AnimOverlay.Count() > count)
		m_AnimOverlay.Remove(m_AnimOverlay.Count() - 1);
	if (m_AnimOverlay.Count() < count)
		m_AnimOverlay.GrowVector(count - m_AnimOverlay.Count());
}
