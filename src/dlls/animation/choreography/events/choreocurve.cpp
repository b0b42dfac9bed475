#include "dlls/animation/choreography/events/choreocurve.h"

#include "ostrum1/mathlib/curves.h"

#include <algorithm>

namespace
{
ChoreoSample ChoreoCurveBoundedSample(const ChoreoSampleList &samples, int i, const ChoreoCurveShape &shape)
{
	const int count = static_cast<int>(samples.size());
	if (i < 0)
		return ChoreoSample{shape.edgeValue, 0.0f};
	if (i >= count)
		return ChoreoSample{shape.edgeValue, shape.endTime};
	return samples[i];
}

Vector ChoreoCurvePoint(const ChoreoSample &sample)
{
	return Vector(sample.time, sample.value, 0.0f);
}
} // namespace

float ChoreoEvaluateCurve(const ChoreoSampleList &samples, float t, const ChoreoCurveShape &shape)
{
	const int count = static_cast<int>(samples.size());
	int i = -1;
	for (; i < count; ++i)
	{
		const float before = ChoreoCurveBoundedSample(samples, i, shape).time;
		const float after = ChoreoCurveBoundedSample(samples, i + 1, shape).time;
		if (before <= t && t <= after)
			break;
	}
	const Vector p0 = ChoreoCurvePoint(ChoreoCurveBoundedSample(samples, i - 1, shape));
	const Vector p1 = ChoreoCurvePoint(ChoreoCurveBoundedSample(samples, i, shape));
	const Vector p2 = ChoreoCurvePoint(ChoreoCurveBoundedSample(samples, std::min(i + 1, count), shape));
	const Vector p3 = ChoreoCurvePoint(ChoreoCurveBoundedSample(samples, std::min(i + 2, count), shape));

	const float span = p2.x - p1.x;
	float f = span > 0.0f ? (t - p1.x) / span : 0.0f;
	f = std::clamp(f, 0.0f, 1.0f);

	Vector out;
	if (shape.form == EChoreoSplineForm::LengthNormalized)
		CatmullRomSplineNormalized(p0, p1, p2, p3, f, out);
	else
		CatmullRomSplineNormalizedX(p0, p1, p2, p3, f, out);
	return std::clamp(out.y, 0.0f, 1.0f);
}
