/*
 * Draws a quadratic Bezier curve as one strip, sampling it at even steps and passing the points to
 * CBeamSegDraw. It binds no material itself and draws with whichever one the caller has bound.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/view/beams/beammaterials.h"

#include <cmath>

namespace
{
// Points along the curve: 16 segments.
constexpr int QUADRATIC_POINTS = 17;
} // namespace

void DrawQuadraticStrip(const Vector &start, const Vector &control, const Vector &end, float flWidth,
						const Vector &color, float flScrollOffset)
{
	IQMatRenderContext *pContext = BeamRenderContext();
	CBeamSegDraw segs;
	segs.Start(QUADRATIC_POINTS, pContext ? pContext->GetBoundMaterial() : nullptr);
	const float flScroll = std::fmod(flScrollOffset, 1.0f);
	const Vector black(0.0f, 0.0f, 0.0f);
	for (int i = 0; i < QUADRATIC_POINTS; ++i)
	{
		const float t = static_cast<float>(i) / static_cast<float>(QUADRATIC_POINTS - 1);
		const float u = 1.0f - t;
		BeamSegment seg;
		seg.m_vPos = start * (u * u) + control * (2.0f * t * u) + end * (t * t);
		// Black ends make the strip fade in and out over its first and last segments, by
		// interpolation between vertices.
		seg.m_vColor = (i == 0 || i == QUADRATIC_POINTS - 1) ? black : color;
		seg.m_flWidth = flWidth;
		seg.m_flAlpha = 1.0f;
		seg.m_flTexCoord = flScroll - t;
		segs.NextSeg(seg);
	}
	segs.End();
}
