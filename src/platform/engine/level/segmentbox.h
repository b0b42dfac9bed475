// CSegmentSlabs: a segment made ready for many slab tests against axis-aligned
// boxes, as a trace or a partition query walks its tree: 1 / delta is worked
// out once, and each test multiplies, inline, on all three axes at once.
// CSegmentReach: the box the segment sweeps, for a walk's first test of many
// boxes without a branch.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cmath>
#include <xmmintrin.h>

// Three coordinates and a spare lane, as the slab test works on them.
using SlabVector = float __attribute__((vector_size(16)));

inline SlabVector ToSlabVector(const Vector &v)
{
	return SlabVector{v.x, v.y, v.z, 0.0f};
}

// Whether the boxes mins1..maxs1 and mins2..maxs2 meet (touching counts).
inline bool SlabBoxesTouch(const SlabVector &mins1, const SlabVector &maxs1, const SlabVector &mins2,
						   const SlabVector &maxs2)
{
	const auto meets = (mins1 <= maxs2) & (maxs1 >= mins2);
	return meets[0] && meets[1] && meets[2];
}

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
			bool fixed = std::fabs(delta[axis]) < MIN_DELTA;
			m_nFixedAxes |= fixed ? 1 << axis : 0;
			m_vecInverse[axis] = fixed ? 0.0f : 1.0f / delta[axis];
			m_vecFixedSpan[axis] = fixed ? FIXED_SPAN : 0.0f;
		}
		m_vecLow[3] = m_vecHigh[3] = m_vecInverse[3] = 0.0f;
		m_vecFixedSpan[3] = FIXED_SPAN;
	}

	// True when the segment meets the grown box mins..maxs (touching counts)
	// between the fractions 0 and maxFraction; enter gets the first fraction in it.
	// TouchesInWalk below gives the same answers: a change here goes there too.
	bool Touches(const Vector &mins, const Vector &maxs, float maxFraction, float &enter) const
	{
		return Touches(ToSlabVector(mins), ToSlabVector(maxs), maxFraction, enter);
	}

	bool Touches(const SlabVector &mins, const SlabVector &maxs, float maxFraction, float &enter) const
	{
		if (m_nFixedAxes && !HoldsFixedAxes(mins, maxs))
			return false;
		// A fixed axis has an inverse of 0 and its slab spans every fraction.
		Float4 t1 = (mins - m_vecLow) * m_vecInverse;
		Float4 t2 = (maxs - m_vecHigh) * m_vecInverse;
		Float4 near = (t1 < t2 ? t1 : t2) - m_vecFixedSpan;
		Float4 far = (t1 < t2 ? t2 : t1) + m_vecFixedSpan;
		enter = Max(Max(near[0], near[1]), Max(near[2], 0.0f));
		float leave = Min(Min(far[0], far[1]), Min(far[2], maxFraction));
		return enter <= leave;
	}

	template <typename Box> bool Touches(const Box &mins, const Box &maxs, float maxFraction) const
	{
		float enter;
		return Touches(mins, maxs, maxFraction, enter);
	}

	// The answer of Touches for one of many boxes a walk meets: maxFraction (a
	// callable) is asked only for a box the fixed axes hold, and the lanes are
	// paired as Touches pairs them, with minps and maxps, which pick as Min,
	// Max and the selects in Touches do (a lane that is not a number included).
	template <typename MaxFraction>
	bool TouchesInWalk(const SlabVector &mins, const SlabVector &maxs, const MaxFraction &maxFraction) const
	{
		if (m_nFixedAxes && !HoldsFixedAxes(mins, maxs))
			return false;
		Float4 t1 = (mins - m_vecLow) * m_vecInverse;
		Float4 t2 = (maxs - m_vecHigh) * m_vecInverse;
		Float4 near = _mm_min_ps(t1, t2) - m_vecFixedSpan;
		Float4 far = _mm_max_ps(t2, t1) + m_vecFixedSpan;
		// Lane 0 pairs axis 0 with axis 1, lane 2 axis 2 with the bound.
		const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
		Float4 nearPairs = _mm_max_ps(near, _mm_shuffle_ps(near, zero, _MM_SHUFFLE(0, 0, 1, 1)));
		Float4 farPairs = _mm_min_ps(far, _mm_shuffle_ps(far, _mm_set_ss(maxFraction()), _MM_SHUFFLE(0, 0, 1, 1)));
		return Max(nearPairs[0], nearPairs[2]) <= Min(farPairs[0], farPairs[2]);
	}

private:
	using Float4 = SlabVector;

	static float Min(float a, float b) { return a < b ? a : b; }
	static float Max(float a, float b) { return a > b ? a : b; }

	bool HoldsFixedAxes(const SlabVector &mins, const SlabVector &maxs) const
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			if ((m_nFixedAxes & (1 << axis)) && (m_vecLow[axis] < mins[axis] || m_vecHigh[axis] > maxs[axis]))
				return false;
		}
		return true;
	}

	// A segment that moves less than this along an axis stands still on it (its
	// inverse would overflow).
	static constexpr float MIN_DELTA = 1e-20f;
	// Widens the slab of a fixed axis past every fraction a query asks about.
	static constexpr float FIXED_SPAN = 1e30f;

	// start + grow and start - grow: where the grown box's faces are measured from.
	Float4 m_vecLow;
	Float4 m_vecHigh;
	Float4 m_vecInverse;
	Float4 m_vecFixedSpan;
	int m_nFixedAxes = 0;
};

// The box a segment start..start+delta sweeps from start to end, grown by grow
// and a margin wider (a unit, and a share of the coordinates' size far above
// the slab test's rounding): a walk whose fractions never pass 1 may turn away
// the boxes clear of it before CSegmentSlabs' test of the same segment.
class CSegmentReach
{
public:
	CSegmentReach(const Vector &start, const Vector &delta, const Vector &grow)
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			const float end = start[axis] + delta[axis];
			const float margin =
				REACH_MARGIN + (std::fabs(start[axis]) + std::fabs(delta[axis]) + std::fabs(grow[axis])) * REACH_SCALE;
			m_vecMins[axis] = std::fmin(start[axis], end) - grow[axis] - margin;
			m_vecMaxs[axis] = std::fmax(start[axis], end) + grow[axis] + margin;
		}
		m_vecMins[3] = -SPARE_LANE_SPAN;
		m_vecMaxs[3] = SPARE_LANE_SPAN;
	}

	// Whether both corners of the box lie on one side clear of the swept box
	// (an inside-out box included; a box that is no number on an axis is left
	// to the slab test): such a box meets none of the segment's fractions from
	// 0 to 1. Without a branch on the box.
	bool Outreaches(const SlabVector &mins, const SlabVector &maxs) const
	{
		using Int4 = int __attribute__((vector_size(16)));
		const Int4 clear = ((mins > m_vecMaxs) & (maxs > m_vecMaxs)) | ((mins < m_vecMins) & (maxs < m_vecMins));
		return _mm_movemask_ps(reinterpret_cast<__m128>(clear)) != 0;
	}

private:
	static constexpr float REACH_MARGIN = 1.0f;
	static constexpr float REACH_SCALE = 1e-5f;
	// The spare lane reaches past every box's.
	static constexpr float SPARE_LANE_SPAN = 1e30f;

	SlabVector m_vecMins;
	SlabVector m_vecMaxs;
};
