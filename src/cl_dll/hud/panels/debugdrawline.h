// The client's debug line: a line drawn over the world for a while by the
// engine's debug overlay service, lifted a little off the surfaces it lies on.
#pragma once

#include "ostrum1/mathlib/vector.h"

// How far above its given ends a debug line is drawn, in units.
constexpr float DEBUG_LINE_LIFT = 0.1f;
// Hands the line to the engine's debug overlay (nothing without one), both
// ends raised by DEBUG_LINE_LIFT units, in the colour for flDuration seconds.
void DebugDrawLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest, float flDuration);
