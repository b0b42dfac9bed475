// StepSimulationData: the recorded steps of a step mover, from which the origin
// and angles sent to clients are interpolated between its thinks.
#pragma once

#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

// One recorded instant of a step mover.
struct StepSmoothingSample
{
	int m_nTick;			  // 0: none
	Vector m_vecPos;		  // step origin at that tick
	Quaternion m_qOrientation; // step angles at that tick
};

struct StepSimulationData
{
	bool m_bHasOrigin;
	bool m_bHasAngles;
	StepSmoothingSample m_Older;
	StepSmoothingSample m_Old;
	// A jump inside the last move, tick 0 when none.
	StepSmoothingSample m_Break;
	// The end of the last move; its tick is when the next move is due.
	StepSmoothingSample m_Newest;
	QAngle m_angLatest;
	// Tick of the last smoothing computation; -1 after each move.
	int m_nSmoothedTick;
	Vector m_vecNetworkOrigin;
	QAngle m_angNetworkAngles;
};
