/*
 * Decides whether a rope gets a smoothing pass and reshapes the strip for it. The screen width and
 * field of view give the pixels that one unit covers at distance one; dividing by a point's
 * distance from the view origin gives its width in pixels, from which the new width and alpha
 * follow. The points are changed in place, so a caller that still needs them passes a copy.
 */
#include "cl_dll/clientworld/ropesmoothing.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/ropeconvars.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The shader level the smoothing pass needs more than.
constexpr int ROPE_SMOOTH_SUPPORT_LEVEL = 70;

// Pixels on the screen a width at the point covers, in the current view.
float RopeScreenWidth(const Vector &point, float flWidth, float flPixelsPerUnitAtOne)
{
	const float flDistance = point.DistTo(CurrentViewOrigin());
	// A point at the view origin gives 0, which leaves its width alone and gives it
	// rope_smooth_maxalpha.
	return flDistance > 0.0f ? flWidth * flPixelsPerUnitAtOne / flDistance : 0.0f;
}
} // namespace

bool RopeSmoothingApplies(const IQMaterial *pBackMaterial)
{
	return pBackMaterial && rope_smooth.GetBool() && g_pMaterialSystemHardwareConfig &&
		   g_pMaterialSystemHardwareConfig->GetDXSupportLevel() > ROPE_SMOOTH_SUPPORT_LEVEL;
}

void SmoothRopeStrip(BeamSegment *pPoints, int nPoints)
{
	int nScreenWidth = 0;
	int nScreenHeight = 0;
	if (g_pEngineClient)
		g_pEngineClient->GetScreenSize(nScreenWidth, nScreenHeight);
	// Half the field of view in radians. At 90 degrees the tangent is 1, so a screen 1280 pixels
	// wide gives 640 pixels per unit at distance one.
	const float flHalfFov = ViewRender().GetViewSetup().fov * (std::numbers::pi_v<float> / 360.0f);
	const float flTan = std::tan(flHalfFov);
	const float flPixelsPerUnitAtOne = flTan > 0.0f ? 0.5f * static_cast<float>(nScreenWidth) / flTan : 0.0f;
	const float flMaxAlphaWidth = rope_smooth_maxalphawidth.GetFloat();
	for (int i = 0; i < nPoints; ++i)
	{
		BeamSegment &point = pPoints[i];
		const float flPixels = RopeScreenWidth(point.m_vPos, point.m_flWidth, flPixelsPerUnitAtOne);
		// With the defaults, 1 pixel becomes 1.4, while 0.1 would become 0.14 and is raised to
		// 0.3, so the width triples.
		const float flWanted =
			std::max(flPixels * rope_smooth_enlarge.GetFloat(), rope_smooth_minwidth.GetFloat());
		if (flPixels > 0.0f)
			point.m_flWidth *= flWanted / flPixels;
		// Uses the width before widening: by default 0.875 pixels is half of 1.75, giving an alpha
		// of 0.35.
		const float flThickness = flMaxAlphaWidth > 0.0f ? std::clamp(flPixels / flMaxAlphaWidth, 0.0f, 1.0f) : 1.0f;
		point.m_flAlpha = rope_smooth_maxalpha.GetFloat() +
						  (rope_smooth_minalpha.GetFloat() - rope_smooth_maxalpha.GetFloat()) * flThickness;
	}
}
