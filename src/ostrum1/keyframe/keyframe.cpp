/*
 * Hands out position interpolators by index and interpolates rotations between keys 0 and 1. The
 * linear and Catmull-Rom interpolators are shared static objects without state of their own: they
 * read positions from the same key table that SetKeyRotation fills with rotations. The rope is
 * created anew for each request and keeps its own ends. Keys therefore have to be set before
 * interpolating, and setting them for one shared interpolator changes them for the other.
 */
#include "ostrum1/keyframe/keyframe.h"

#include "ostrum1/mathlib/curves.h"
#include "ostrum1/keyframe/positioninterpolator_rope.h"

namespace
{
constexpr int MIN_KEY = -3;
constexpr int MAX_KEY = 3;

struct CKey
{
	Vector m_vecPos;
	Quaternion m_Rotation;
};

// The library's one key table, keys -3..3.
CKey g_Keys[MAX_KEY - MIN_KEY + 1];

CKey &Key(int iKey)
{
	// Key -3 is slot 0, key 0 slot 3 and key 3 slot 6. There is no range check here, so an index
	// from outside goes through IsKeyIndex first.
	return g_Keys[iKey - MIN_KEY];
}

bool IsKeyIndex(int iKey)
{
	return iKey >= MIN_KEY && iKey <= MAX_KEY;
}

// The shared interpolators keep their keys in the key table.
class CTableInterpolator : public IPositionInterpolator
{
public:
	void Release() override {}
	void SetKeyPosition(int iKey, const Vector &vecPos) override
	{
		if (IsKeyIndex(iKey))
			Key(iKey).m_vecPos = vecPos;
	}
	bool ProcessKey(const char *, const char *) override { return false; }
};

class CPositionInterpolator_Linear : public CTableInterpolator
{
public:
	void GetDetails(const char **ppszName, int *pnMinKey, int *pnMaxKey) override
	{
		*ppszName = "Linear";
		*pnMinKey = 0;
		*pnMaxKey = 1;
	}
	void InterpolatePosition(float t, Vector &vecOut) override
	{
		// t is not clamped: values outside 0..1 extend the line beyond the two keys.
		vecOut = Key(0).m_vecPos + (Key(1).m_vecPos - Key(0).m_vecPos) * t;
	}
};

class CPositionInterpolator_CatmullRom : public CTableInterpolator
{
public:
	void GetDetails(const char **ppszName, int *pnMinKey, int *pnMaxKey) override
	{
		*ppszName = "Catmull-Rom Spline";
		*pnMinKey = -1;
		*pnMaxKey = 2;
	}
	void InterpolatePosition(float t, Vector &vecOut) override
	{
		// The curve runs from key 0 to key 1; keys -1 and 2 only shape its direction at those
		// ends, so all four must be set.
		CatmullRomSpline(Key(-1).m_vecPos, Key(0).m_vecPos, Key(1).m_vecPos, Key(2).m_vecPos, t, vecOut);
	}
};

CPositionInterpolator_Linear g_LinearInterpolator;
CPositionInterpolator_CatmullRom g_CatmullRomInterpolator;

// Has to match the cases of CreatePositionInterpolator, which callers index from 0 up to this
// count.
constexpr int POSITION_INTERPOLATOR_COUNT = 3;
} // namespace

int GetPositionInterpolatorCount()
{
	return POSITION_INTERPOLATOR_COUNT;
}

IPositionInterpolator *CreatePositionInterpolator(int iInterpolator)
{
	switch (iInterpolator)
	{
	case 0:
		return &g_LinearInterpolator;
	case 1:
		return &g_CatmullRomInterpolator;
	case 2:
		return new CPositionInterpolator_Rope;
	default:
		return nullptr;
	}
}

bool SetKeyRotation(int iKey, const Quaternion &rotation)
{
	if (!IsKeyIndex(iKey))
		return false;
	Key(iKey).m_Rotation = rotation;
	return true;
}

int GetRotationInterpolatorCount()
{
	return 1;
}

bool GetRotationInterpolatorDetails(int iInterpolator, const char **ppszName, int *pnMinKey, int *pnMaxKey)
{
	if (iInterpolator != 0)
		return false;
	*ppszName = "Linear";
	*pnMinKey = 0;
	*pnMaxKey = 1;
	return true;
}

bool InterpolateRotation(float t, int iInterpolator, Quaternion &out)
{
	if (iInterpolator != 0 || t < 0.0f || t > 1.0f)
		return false;
	QuaternionSlerp(Key(0).m_Rotation, Key(1).m_Rotation, t, out);
	return true;
}
