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
	const float k = std::tan(view.fov * HALF_DEGREE_TO_RADIANS) / std::tan(view.fovViewmodel * HALF_DEGREE_TO_RADIANS);
	const Vector offset = point - view.origin;
	const float a = offset.Dot(MainViewForward());
	const float r = k != 0.0f ? offset.Dot(MainViewRight()) / k : 0.0f;
	const float u = k != 0.0f ? offset.Dot(MainViewUp()) / k : 0.0f;
	return view.origin + MainViewForward() * a + MainViewUp() * u + MainViewRight() * r;
}
