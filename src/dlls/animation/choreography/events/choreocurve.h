// The curve evaluation shared by event ramps, the scene ramp and flex tracks:
// a Catmull-Rom spline through the stored samples with implied end points.
#pragma once

#include "dlls/animation/choreography/events/choreosample.h"

enum class EChoreoSplineForm
{
	// The outer points are moved to the length of the middle chord.
	LengthNormalized,
	// The outer points are scaled along the time axis to the middle span.
	TimeNormalized,
};

struct ChoreoCurveShape
{
	// The time of the implied last point (the first is at time 0).
	float endTime;
	// The value of both implied end points.
	float edgeValue;
	EChoreoSplineForm form;
};

// The curve's value at time t (same time base as the samples), clamped to [0, 1].
float ChoreoEvaluateCurve(const ChoreoSampleList &samples, float t, const ChoreoCurveShape &shape);
