/*
 * Passes the hitbox drawing on to the entity, ignoring a null one.
 */
#include "dlls/animation/serverhitboxes.h"

#include "dlls/entities/animation/baseanimating.h"

void DrawServerHitboxes(CBaseAnimating *pAnimating, float flDuration)
{
	if (pAnimating)
		pAnimating->DrawHitboxOverlay(flDuration, false);
}
