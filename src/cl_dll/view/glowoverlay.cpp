#include "cl_dll/view/glowoverlay.h"

namespace
{
int g_nGlowOverlayDraws = 0;
int g_nGlowSkyUpdates = 0;
float g_flGlowSkyFarDistance = 0.0f;
} // namespace

void CGlowOverlay::DrawOverlays()
{
	++g_nGlowOverlayDraws;
}

void CGlowOverlay::UpdateSkyOverlays(float flSkyFarDistance)
{
	++g_nGlowSkyUpdates;
	g_flGlowSkyFarDistance = flSkyFarDistance;
}

int CGlowOverlay::DrawOverlaysCount()
{
	return g_nGlowOverlayDraws;
}

int CGlowOverlay::UpdateSkyOverlaysCount()
{
	return g_nGlowSkyUpdates;
}

float CGlowOverlay::LastSkyFarDistance()
{
	return g_flGlowSkyFarDistance;
}
