// Damage amounts as numbers a character can take: any float a record may carry
// (a cheat command's or a fall's) becomes a finite amount and a health loss
// within the int range.
#pragma once

#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// NaN counts as no damage, infinity as the largest finite amount.
inline float FiniteDamage(float damage)
{
	if (std::isnan(damage))
		return 0.0f;
	return std::clamp(damage, -FLT_MAX, FLT_MAX);
}

// The health left after losing the whole points of damage, never below INT_MIN.
inline int HealthAfterLoss(int health, float wholeDamage)
{
	return ClampToInt(static_cast<long>(health) - FloatToIntTruncated(wholeDamage));
}

