#include "cl_dll/view/explosionoverlay.h"

namespace
{
// How fast the sprites grow, units a second.
constexpr float EXPLOSION_FLASH_GROWTH = 16.0f;
} // namespace

bool CExplosionOverlay::ShouldDraw()
{
	return AgeWarpFlash(*this, m_flElapsed, m_vecBaseColours, EXPLOSION_FLASH_GROWTH);
}
