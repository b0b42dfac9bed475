// Keyframe interpolation for entities moving along a chain of keys: easing
// curves by index, position interpolators by index (linear, Catmull-Rom, a
// hanging rope) and the rotation interpolator, fed from one key table with keys
// -3 to 3.
#pragma once

#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

int GetCurveCount();
// False for an index outside 0..2.
bool GetCurveName(int iCurve, const char **ppszName);
// False for an index outside 0..2.
bool EvaluateCurve(float t, int iCurve, float *pflValue);

class IPositionInterpolator
{
public:
	// Frees a heap interpolator; nothing for the shared ones.
	virtual void Release() = 0;
	virtual void GetDetails(const char **ppszName, int *pnMinKey, int *pnMaxKey) = 0;
	virtual void SetKeyPosition(int iKey, const Vector &vecPos) = 0;
	virtual void InterpolatePosition(float t, Vector &vecOut) = 0;
	// True when the key was recognised.
	virtual bool ProcessKey(const char *pszName, const char *pszValue) = 0;

protected:
	~IPositionInterpolator() = default;
};

int GetPositionInterpolatorCount();
// 0 and 1 are shared objects; 2 is a new rope the caller releases. Null for an
// index outside 0..2.
IPositionInterpolator *CreatePositionInterpolator(int iInterpolator);

// False for a key outside -3..3.
bool SetKeyRotation(int iKey, const Quaternion &rotation);
int GetRotationInterpolatorCount();
// False for an index other than 0.
bool GetRotationInterpolatorDetails(int iInterpolator, const char **ppszName, int *pnMinKey, int *pnMaxKey);
// Spherical interpolation between the rotations of keys 0 and 1; false for t
// outside 0..1 or an index other than 0.
bool InterpolateRotation(float t, int iInterpolator, Quaternion &out);
