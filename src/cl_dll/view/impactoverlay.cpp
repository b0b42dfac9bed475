#include "cl_dll/view/impactoverlay.h"

namespace
{
// How fast the sprites grow, units a second.
constexpr float IMPACT_FLASH_GROWTH = 1.0f;
} // namespace

bool CImpactOverlay::ShouldDraw()
{
	return AgeWarpFlash(*this, m_flLifetime, m_vecBaseColours, IMPACT_FLASH_GROWTH);
}
