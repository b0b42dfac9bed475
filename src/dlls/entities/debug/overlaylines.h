// The overlay line ring: the last MAX_OVERLAY_LINES lines added, redrawn every
// frame for one frame each, white, or red when asked to show that something
// blocks the sight between the ends.
#pragma once

#include "ostrum1/mathlib/vector.h"

constexpr int MAX_OVERLAY_LINES = 20;

// Takes the next record of the ring, so the 21st line replaces the first. With
// the sight test, a line whose trace starts in solid or stops short is red.
void AddOverlayLine(const Vector &start, const Vector &end, bool bNoDepthTest, bool bTestLineOfSight = false);
// Draws every line of the ring in use; nothing before the first line is added.
void DrawOverlayLines();
// Empties the ring (level end), so the next line again takes the first record.
void ClearOverlayLines();
