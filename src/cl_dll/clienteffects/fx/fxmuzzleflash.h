// The muzzle-flash recipes, first forms: each keeps its call (fxcalls.h) and
// draws nothing yet. entityIndex is the entity the flash sits on, 0 for none.
#pragma once

#include "ostrum1/mathlib/vector.h"

// A gun's muzzle flash.
void FX_MuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int entityIndex);
// The gunship's larger flash.
void FX_GunshipMuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int entityIndex);
// A flash of blue sparks.
void FX_SparkMuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int entityIndex);
