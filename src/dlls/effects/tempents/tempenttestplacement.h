// Where a kind's test sample goes: from the origin and angles handed to Test,
// 24 units up and some way ahead along the flattened view direction.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct TempEntTestPlacement_t
{
	Vector m_vecRaised;	 // the origin, 24 units up
	Vector m_vecForward; // the forward direction without its height, normalised
	Vector m_vecRight;	 // the right direction of the full angles

	TempEntTestPlacement_t(const Vector &origin, const QAngle &angles);

	// The raised origin moved ahead and to the right by the distances.
	Vector At(float flAhead, float flRight = 0.0f) const;
	// Where a line from 50 units ahead, 1024 units further along the view,
	// stops against the world (content mask 0x400B, collision group 0).
	Vector TracedAhead() const;
};
