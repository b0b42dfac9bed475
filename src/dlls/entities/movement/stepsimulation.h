// The record of a step mover's last moves that lets clients see it move every
// tick although it moves only when its think is due: where the last move
// started and ended, the step before it and a jump inside it.
#pragma once

#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

// The data-object kind of the record.
constexpr int STEPSIMULATION_DATA_OBJECT = 2;

// One recorded instant; tick 0 is none.
struct StepSmoothingSample
{
	int m_nTick;
	Vector m_vecPos;
	Quaternion m_qOrientation;
};

struct StepSimulationData
{
	bool m_bHasOrigin;
	bool m_bHasAngles;
	StepSmoothingSample m_Older;
	StepSmoothingSample m_Old;
	StepSmoothingSample m_Break;
	// Its tick is the tick at which the next move is due.
	StepSmoothingSample m_Newest;
	QAngle m_angLatest;
	int m_nSmoothedTick;
	Vector m_vecNetworkOrigin;
	QAngle m_angNetworkAngles;
};
