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

// Drawn only for the player of a listen server, and skipped where that player
// cannot see it: nothing nearer than about 9,487 units, or all behind the view.
void DebugDrawLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest, float flDuration);
void DebugDrawTriangle(const Vector &p1, const Vector &p2, const Vector &p3, int r, int g, int b, int a,
					   bool bNoDepthTest, float flDuration);
// With the view check, only where a line of sight from the host's eyes ends
// within 10 units of the origin.
void DebugDrawText(const Vector &origin, const char *pszText, bool bViewCheck, float flDuration);

// Shapes made of DebugDrawLine lines.
void DebugDrawCross3D(const Vector &position, float flSize, int r, int g, int b, bool bNoDepthTest, float flDuration);
void DebugDrawOrientedCross3D(const Vector &position, const QAngle &angles, float flSize, int r, int g, int b,
							  bool bNoDepthTest, float flDuration);
class Matrix3x4;
// The transform's x axis red, y green, z blue, at the given intensity.
void DebugDrawAxes(const Matrix3x4 &transform, float flSize, int intensity, bool bNoDepthTest, float flDuration);
void DebugDrawFlatRectangle(const Vector &position, const Vector &mins, const Vector &maxs, int r, int g, int b,
							bool bNoDepthTest, float flDuration);
void DebugDrawHorizontalArrow(const Vector &start, const Vector &end, float flWidth, int r, int g, int b,
							  bool bNoDepthTest, float flDuration);
void DebugDrawYawArrow(const Vector &start, float flYaw, float flLength, float flWidth, int r, int g, int b,
					   bool bNoDepthTest, float flDuration);
void DebugDrawVerticalArrow(const Vector &start, const Vector &end, float flWidth, int r, int g, int b,
							bool bNoDepthTest, float flDuration);
// A tick every flTickSpacing units; every labelEvery-th tick white with its number.
void DebugDrawTickMarkedLine(const Vector &start, const Vector &end, float flTickSpacing, int labelEvery, int r, int g,
							 int b, bool bNoDepthTest, float flDuration);
void DebugDrawLiftedLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						 float flDuration);
