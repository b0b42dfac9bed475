/*
 * Builds a one-sprite flash on the heap and hands it to the glow overlays, after which each
 * ShouldDraw call ages it through AgeWarpFlash.
 */
#include "cl_dll/view/explosionoverlay.h"

#include <new>

namespace
{
// How fast the sprites grow, units a second.
constexpr float EXPLOSION_FLASH_GROWTH = 16.0f;
const Vector EXPLOSION_FLASH_COLOUR(1.0f, 0.9f, 0.7f);
} // namespace

bool CExplosionOverlay::ShouldDraw()
{
	return AgeWarpFlash(*this, m_flElapsed, m_vecBaseColours, EXPLOSION_FLASH_GROWTH);
}

void ActivateExplosionFlash(const Vector &position, float flHorzSize, float flVertSize)
{
	auto *pFlash = new (std::nothrow) CExplosionOverlay;
	if (!pFlash)
		return;
	pFlash->m_vecPos = position;
	pFlash->m_nSpriteCount = 1;
	pFlash->m_vecBaseColours[0] = EXPLOSION_FLASH_COLOUR;
	pFlash->m_Sprites[0].m_flHorzSize = flHorzSize;
	pFlash->m_Sprites[0].m_flVertSize = flVertSize;
	// Comes last, with all fields set, because the overlay list owns the flash from here on.
	CGlowOverlay::ActivateOwned(pFlash);
}
