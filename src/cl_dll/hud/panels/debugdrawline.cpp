/*
 * Forwards a line to the debug overlay service, raised along z only: an end at height 64 goes in
 * at 64.1.
 */
#include "cl_dll/hud/panels/debugdrawline.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqdebugoverlay.h"

void DebugDrawLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest, float flDuration)
{
	if (!g_pDebugOverlay)
		return;
	const Vector lift(0.0f, 0.0f, DEBUG_LINE_LIFT);
	g_pDebugOverlay->AddLineOverlay(start + lift, end + lift, r, g, b, bNoDepthTest, flDuration);
}
