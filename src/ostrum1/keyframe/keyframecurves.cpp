/*
 * Evaluates easing curves by index from one table, so a curve's position there is its public index
 * and the count follows the table.
 */
#include "ostrum1/keyframe/keyframe.h"

#include "ostrum1/mathlib/mathconstants.h"

#include <cmath>

namespace
{
struct CCurve
{
	const char *m_pszName;
	float (*m_pfnEvaluate)(float t);
};

// The cosine curve eases both ends: t = 0 gives cos(pi) * 0.5 + 0.5 = 0, t = 0.5 gives 0.5 and t =
// 1 gives 1.
const CCurve g_Curves[] = {
	{"Linear", [](float t) { return t; }},
	{"Accel/Deaccel (cosine)", [](float t) { return std::cos((t + 1.0f) * static_cast<float>(MATH_PI)) * 0.5f + 0.5f; }},
	{"Accel (time*time)", [](float t) { return t * t; }},
};

constexpr int CURVE_COUNT = sizeof(g_Curves) / sizeof(g_Curves[0]);
} // namespace

int GetCurveCount()
{
	return CURVE_COUNT;
}

bool GetCurveName(int iCurve, const char **ppszName)
{
	if (iCurve < 0 || iCurve >= CURVE_COUNT)
		return false;
	*ppszName = g_Curves[iCurve].m_pszName;
	return true;
}

bool EvaluateCurve(float t, int iCurve, float *pflValue)
{
	if (iCurve < 0 || iCurve >= CURVE_COUNT)
		return false;
	*pflValue = g_Curves[iCurve].m_pfnEvaluate(t);
	return true;
}
