#include "cl_dll/clienteffects/smokefogoverlay.h"

namespace
{
int g_nSmokeFogOverlayCalls = 0;
float g_flSmokeFogOverlayAlpha = 0.0f;
} // namespace

void DrawSmokeFogOverlay()
{
	++g_nSmokeFogOverlayCalls;
}

void SetSmokeFogOverlayAlpha(float flAlpha)
{
	g_flSmokeFogOverlayAlpha = flAlpha;
}

float SmokeFogOverlayAlpha()
{
	return g_flSmokeFogOverlayAlpha;
}

int SmokeFogOverlayCallCount()
{
	return g_nSmokeFogOverlayCalls;
}
