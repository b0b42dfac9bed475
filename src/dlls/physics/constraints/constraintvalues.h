// The numbers a level's keys and inputs give the constraints and springs,
// checked before they reach the solver: a value that is no finite number is
// refused, a length, stiffness or damping stays at 0 or above, and an axis
// must have a direction. Each refusal is a developer warning naming the entity.
#pragma once

class CBaseEntity;
class Vector;

// The value when it is a finite number; otherwise the kept one, with a warning.
float ConstraintFiniteValue(const CBaseEntity &entity, const char *pszName, float value, float kept);
// As ConstraintFiniteValue, with a value below 0 raised to 0.
float ConstraintNonNegativeValue(const CBaseEntity &entity, const char *pszName, float value, float kept);
// Makes the axis a unit direction; false, with a warning and the axis zero,
// when it is zero or no finite direction.
bool ConstraintNormaliseAxis(const CBaseEntity &entity, Vector &axis);
