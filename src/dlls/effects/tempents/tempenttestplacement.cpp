/*
 * Works out sample positions in front of a tester. The constructor fixes the raised origin and the
 * axes, At steps along them, and TracedAhead starts from At to find a surface.
 */
#include "dlls/effects/tempents/tempenttestplacement.h"

#include "dlls/entities/util/traces.h"
#include "game_shared/gametrace.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
constexpr float TEST_RAISE = 24.0f;
constexpr float TRACE_START_AHEAD = 50.0f;
constexpr float TRACE_LENGTH = 1024.0f;
constexpr unsigned int TRACE_MASK = 0x400B;
} // namespace

TempEntTestPlacement_t::TempEntTestPlacement_t(const Vector &origin, const QAngle &angles)
	: m_vecRaised(origin + Vector(0.0f, 0.0f, TEST_RAISE))
{
	AnglesToVectors(angles, &m_vecForward, &m_vecRight, nullptr);
	// Dropping the height and rescaling keeps distances horizontal: a view 60 degrees down along x
	// gives (0.5, 0, -0.87), which becomes (1, 0, 0), so 50 ahead is still 50 units.
	m_vecForward.z = 0.0f;
	VectorNormalize(m_vecForward);
}

Vector TempEntTestPlacement_t::At(float flAhead, float flRight) const
{
	return m_vecRaised + m_vecForward * flAhead + m_vecRight * flRight;
}

Vector TempEntTestPlacement_t::TracedAhead() const
{
	const Vector start = At(TRACE_START_AHEAD);
	traceresult_t trace;
	UTIL_TraceLine(start, start + m_vecForward * TRACE_LENGTH, TRACE_MASK, nullptr, 0, &trace);
	// With nothing hit this is the far end of the line, 1074 units ahead.
	return trace.m_vecEndPos;
}
