// CAI_MoveMonitor: watches an NPC's progress toward a goal: the goal, how
// close counts as arrived, and when the watch was last reset (-1: never).
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

class CAI_MoveMonitor
{
public:
	CLASS_ALIASES_ROOT(CAI_MoveMonitor);
	DATADESC_DECLARE();

	void SetMark(const Vector &goal, float tolerance, float now)
	{
		m_vMark = goal;
		m_flMarkTolerance = tolerance;
		m_flTime = now;
	}
	void ClearMark() { m_flTime = -1.0f; }
	bool IsMarkSet() const { return m_flTime >= 0.0f; }
	bool TargetMoved(const Vector &position) const
	{
		return IsMarkSet() && (position - m_vMark).LengthSqr() > m_flMarkTolerance * m_flMarkTolerance;
	}
	float GetMarkTime() const { return m_flTime; }

private:
	Vector m_vMark{0.0f, 0.0f, 0.0f};
	float m_flMarkTolerance = 0.0f;
	float m_flTime = -1.0f;
};
