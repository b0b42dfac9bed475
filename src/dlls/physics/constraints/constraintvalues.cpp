#include "dlls/physics/constraints/constraintvalues.h"

#include "dlls/entities/base/baseentity.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far from 1 a normalised axis's length may be: a shorter one had no direction to keep.
constexpr float CONSTRAINT_UNIT_TOLERANCE = 0.01f;
} // namespace

float ConstraintFiniteValue(const CBaseEntity &entity, const char *pszName, float value, float kept)
{
	if (std::isfinite(value))
		return value;
	DevWarning("%s: %s %f is no finite number; it stays %g\n", entity.GetDebugName(), pszName, value, kept);
	return kept;
}

float ConstraintNonNegativeValue(const CBaseEntity &entity, const char *pszName, float value, float kept)
{
	return std::max(ConstraintFiniteValue(entity, pszName, value, kept), 0.0f);
}

bool ConstraintNormaliseAxis(const CBaseEntity &entity, Vector &axis)
{
	VectorNormalize(axis);
	// A comparison with no finite number is false: such an axis is refused too.
	if (std::fabs(axis.Length() - 1.0f) < CONSTRAINT_UNIT_TOLERANCE)
		return true;
	DevWarning("%s: its axis has no direction; no constraint is made\n", entity.GetDebugName());
	axis = Vector(0.0f, 0.0f, 0.0f);
	return false;
}
