// Spark and splash recipes, first forms: each keeps its call (fxcalls.h) and
// draws nothing yet.
#pragma once

#include "ostrum1/mathlib/vector.h"

// Electric sparks: streaks and fine sparks scaled by the magnitude, along the
// direction (any direction when null).
void FX_ElectricSpark(const Vector &position, int magnitude, int trailLength, const Vector *pDirection);
// Metal sparks thrown along the direction off a surface of that normal.
void FX_MetalSpark(const Vector &position, const Vector &direction, const Vector &surfaceNormal, int scale);
// The splash of an energy shot on a surface of that normal.
void FX_EnergySplash(const Vector &position, const Vector &normal, bool bExplosive);
// The sound of a bullet glancing off at the position.
void FX_RicochetSound(const Vector &position);
