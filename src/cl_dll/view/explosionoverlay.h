// CExplosionOverlay: the flash of a blast or of a rocket shot down: a warp
// overlay whose sprites fade from their base colour to nothing and grow 16
// units a second over the 0.1 s it lives.
#pragma once

#include "cl_dll/view/warpoverlay.h"

class CExplosionOverlay final : public CWarpOverlay
{
public:
	// Ages the flash; false once it is over, for the list to delete it.
	bool ShouldDraw() override;

	float m_flElapsed = 0.0f;
	Vector m_vecBaseColours[MAX_SPRITES] = {};
};

// Activates a new flash at the position: one warm sprite (1.0, 0.9, 0.7) of
// those sizes; nothing when its memory cannot be had.
void ActivateExplosionFlash(const Vector &position, float flHorzSize, float flVertSize);
