/*
 * Splits a point's offset from the eye into forward, right and up parts, divides the last two by a
 * ratio of tangents and rebuilds the point; with no view renderer the point comes back unchanged.
 */
#include "cl_dll/clienteffects/particles/viewmodelspace.h"

#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/viewsetup.h"

#include <cmath>
#include <numbers>

Vector WorldToViewModelSpace(const Vector &point)
{
	if (!g_pViewRender)
		return point;
	const ViewSetup &view = g_pViewRender->GetViewSetup();
	constexpr float HALF_DEGREE_TO_RADIANS = std::numbers::pi_v<float> / 360.0f;
	// Fields of 90 and 60 degrees give 1 / 0.577, about 1.73, so 17.3 units to the right become
	// 10.
	const float k = std::tan(view.fov * HALF_DEGREE_TO_RADIANS) / std::tan(view.fovViewmodel * HALF_DEGREE_TO_RADIANS);
	// Fields of view with no ratio (0, 180 or past) leave the point where it is.
	if (!std::isfinite(k) || k <= 0.0f)
		return point;
	const Vector offset = point - view.origin;
	const float a = offset.Dot(MainViewForward());
	const float r = offset.Dot(MainViewRight()) / k;
	const float u = offset.Dot(MainViewUp()) / k;
	return view.origin + MainViewForward() * a + MainViewUp() * u + MainViewRight() * r;
}
