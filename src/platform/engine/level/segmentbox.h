// CSegmentSlabs: a segment made ready for many slab tests against axis-aligned
// boxes, as a trace or a partition query walks its tree: 1 / delta is worked
// out once, and each test multiplies, inline.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cmath>

class CSegmentSlabs
{
public:
	// The segment start..start+delta; every box it is tested against counts as
	// grown by grow on each side (a swept box's half size).
	CSegmentSlabs(const Vector &start, const Vector &delta, const Vector &grow)
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			m_vecLow[axis] = start[axis] + grow[axis];
			m_vecHigh[axis] = start[axis] - grow[axis];
			if (std::fabs(delta[axis]) < MIN_DELTA)
			{
				m_nFixedAxes |= 1 << axis;
				m_vecInverse[axis] = 0.0f;
			}
			else
			{
				m_vecInverse[axis] = 1.0f / delta[axis];
			}
		}
	}

	// True when the segment meets the grown box mins..maxs (touching counts)
	// between the fractions 0 and maxFraction; enter gets the first fraction in it.
	bool Touches(const Vector &mins, const Vector &maxs, float maxFraction, float &enter) const
	{
		enter = 0.0f;
		float leave = maxFraction;
		for (int axis = 0; axis < 3; ++axis)
		{
			if (m_nFixedAxes & (1 << axis))
			{
				if (m_vecLow[axis] < mins[axis] || m_vecHigh[axis] > maxs[axis])
					return false;
				continue;
			}
			float t1 = (mins[axis] - m_vecLow[axis]) * m_vecInverse[axis];
			float t2 = (maxs[axis] - m_vecHigh[axis]) * m_vecInverse[axis];
			enter = t1 < t2 ? (t1 > enter ? t1 : enter) : (t2 > enter ? t2 : enter);
			leave = t1 < t2 ? (t2 < leave ? t2 : leave) : (t1 < leave ? t1 : leave);
		}
		return enter <= leave;
	}

	bool Touches(const Vector &mins, const Vector &maxs, float maxFraction) const
	{
		float enter;
		return Touches(mins, maxs, maxFraction, enter);
	}

private:
	// A segment that moves less than this along an axis stands still on it (its
	// inverse would overflow).
	static constexpr float MIN_DELTA = 1e-20f;

	// start + grow and start - grow: where the grown box's faces are measured from.
	Vector m_vecLow;
	Vector m_vecHigh;
	Vector m_vecInverse;
	int m_nFixedAxes = 0;
};
