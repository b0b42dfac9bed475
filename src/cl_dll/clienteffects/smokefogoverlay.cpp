#include "cl_dll/clienteffects/smokefogoverlay.h"

namespace
{
int g_nSmokeFogOverlayCalls = 0;
} // namespace

void DrawSmokeFogOverlay()
{
	++g_nSmokeFogOverlayCalls;
}

int SmokeFogOverlayCallCount()
{
	return g_nSmokeFogOverlayCalls;
}
