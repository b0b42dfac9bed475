// Developer drawing in the game world through the engine's debug overlay service
// ("QDebugOverlay003", taken at server start and possibly absent): each helper
// forwards one shape or text and does nothing without the service.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class IQDebugOverlay;

extern IQDebugOverlay *g_pDebugOverlay;

void DebugDrawEntityText(int entityIndex, int textLine, const char *pszText, float flDuration, int r, int g, int b,
						 int a);
void DebugDrawBox(const Vector &origin, const Vector &mins, const Vector &maxs, int r, int g, int b, int a,
				  float flDuration);
void DebugDrawBoxAngles(const Vector &origin, const Vector &mins, const Vector &maxs, const QAngle &angles, int r,
						int g, int b, int a, float flDuration);
void DebugDrawBoxDirection(const Vector &origin, const Vector &mins, const Vector &maxs, const Vector &direction,
						   int r, int g, int b, int a, float flDuration);
void DebugDrawEntityBounds(const CBaseEntity *pEntity, int r, int g, int b, int a, float flDuration);
void DebugDrawSweptBox(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
					   const QAngle &angles, int r, int g, int b, int a, float flDuration);
void DebugDrawScreenText(float flX, float flY, const char *pszText, int r, int g, int b, int a, float flDuration);
void DebugDrawGrid(const Vector &position);

// For the listen-server host only: skipped when neither end is near the host or
// both are behind it.
void DebugDrawLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest, float flDuration);
// The line with both ends raised 0.1 units.
void DebugDrawLiftedLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						 float flDuration);
