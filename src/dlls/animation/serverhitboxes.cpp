#include "dlls/animation/serverhitboxes.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/debug/debugoverlay.h"

void DrawServerHitboxes(CBaseAnimating *pAnimating, float flDuration)
{
	Vector mins;
	Vector maxs;
	if (!pAnimating || !pAnimating->GetHitboxWorldBounds(&mins, &maxs))
		return;
	DebugDrawBox(Vector(0.0f, 0.0f, 0.0f), mins, maxs, 255, 255, 0, 0, flDuration);
}
