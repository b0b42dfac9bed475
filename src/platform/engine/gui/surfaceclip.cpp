/*
 * Trims rectangles, line segments and convex polygons to an integer clip whose right and bottom
 * edges are exclusive. Each cutting function first turns away an empty clip, then works in place
 * on the caller's floats. A rectangle or line that is refused keeps its values, while a polygon
 * with nothing left comes back as an empty vector. Intersect narrows two clips to one that the
 * cutting functions can take.
 */
#include "engine/gui/surfaceclip.h"

#include <algorithm>

SurfaceClip_t SurfaceClip_t::Intersect(const SurfaceClip_t &other) const
{
	SurfaceClip_t cut;
	cut.m_nX0 = std::max(m_nX0, other.m_nX0);
	cut.m_nY0 = std::max(m_nY0, other.m_nY0);
	// The far edges are held at or beyond the near ones, so clips that do not meet give an empty
	// result and not an inverted one: 0..10 with 20..30 becomes 20..20.
	cut.m_nX1 = std::max(cut.m_nX0, std::min(m_nX1, other.m_nX1));
	cut.m_nY1 = std::max(cut.m_nY0, std::min(m_nY1, other.m_nY1));
	return cut;
}

bool ClipSurfaceRect(const SurfaceClip_t &clip, SurfaceRect_t &rect)
{
	if (clip.IsEmpty() || rect.m_flX1 <= rect.m_flX0 || rect.m_flY1 <= rect.m_flY0)
		return false;
	const float flLeft = static_cast<float>(clip.m_nX0);
	const float flTop = static_cast<float>(clip.m_nY0);
	const float flRight = static_cast<float>(clip.m_nX1);
	const float flBottom = static_cast<float>(clip.m_nY1);
	if (rect.m_flX0 >= flRight || rect.m_flX1 <= flLeft || rect.m_flY0 >= flBottom || rect.m_flY1 <= flTop)
		return false;
	// Both slopes are taken before any edge moves, and the test above has ruled out a zero width
	// or height. With x 0..10, s 0..1 and a left edge at 4, s0 becomes 0.4.
	const float flSPerX = (rect.m_flS1 - rect.m_flS0) / (rect.m_flX1 - rect.m_flX0);
	const float flTPerY = (rect.m_flT1 - rect.m_flT0) / (rect.m_flY1 - rect.m_flY0);
	if (rect.m_flX0 < flLeft)
	{
		// The texture coordinate goes first because it needs the edge's old position.
		rect.m_flS0 += (flLeft - rect.m_flX0) * flSPerX;
		rect.m_flX0 = flLeft;
	}
	if (rect.m_flX1 > flRight)
	{
		rect.m_flS1 -= (rect.m_flX1 - flRight) * flSPerX;
		rect.m_flX1 = flRight;
	}
	if (rect.m_flY0 < flTop)
	{
		rect.m_flT0 += (flTop - rect.m_flY0) * flTPerY;
		rect.m_flY0 = flTop;
	}
	if (rect.m_flY1 > flBottom)
	{
		rect.m_flT1 -= (rect.m_flY1 - flBottom) * flTPerY;
		rect.m_flY1 = flBottom;
	}
	return true;
}

bool ClipSurfaceLine(const SurfaceClip_t &clip, float &x0, float &y0, float &x1, float &y1)
{
	if (clip.IsEmpty())
		return false;
	// Liang-Barsky: the part of the segment's parameter range inside each edge.
	const float flDx = x1 - x0;
	const float flDy = y1 - y0;
	const float flP[4] = {-flDx, flDx, -flDy, flDy};
	const float flQ[4] = {x0 - static_cast<float>(clip.m_nX0), static_cast<float>(clip.m_nX1) - x0,
						  y0 - static_cast<float>(clip.m_nY0), static_cast<float>(clip.m_nY1) - y0};
	float flEnter = 0.0f;
	float flLeave = 1.0f;
	for (int i = 0; i < 4; ++i)
	{
		if (flP[i] == 0.0f)
		{
			// A segment parallel to this edge has no crossing: it is wholly outside or not limited
			// by it.
			if (flQ[i] < 0.0f)
				return false;
			continue;
		}
		// A negative flP means the segment enters across this edge, a positive one that it leaves.
		// For x from -5 to 15 in a clip 0..10, the left edge gives 5/20 = 0.25 and the right 15/20
		// = 0.75, so x becomes 0..10.
		const float flT = flQ[i] / flP[i];
		if (flP[i] < 0.0f)
			flEnter = std::max(flEnter, flT);
		else
			flLeave = std::min(flLeave, flT);
		if (flEnter > flLeave)
			return false;
	}
	// Both new ends are measured from the old start, which the next writes replace.
	const float flStartX = x0;
	const float flStartY = y0;
	x0 = flStartX + flEnter * flDx;
	y0 = flStartY + flEnter * flDy;
	x1 = flStartX + flLeave * flDx;
	y1 = flStartY + flLeave * flDy;
	return true;
}

namespace
{
// One edge of the clip: which coordinate it bounds, where, and on which side the inside is.
struct SurfaceClipEdge_t
{
	bool m_bVertical;
	float m_flAt;
	bool m_bKeepBelow;

	float Distance(const SurfacePoint_t &point) const
	{
		const float flValue = m_bVertical ? point.m_flX : point.m_flY;
		return m_bKeepBelow ? m_flAt - flValue : flValue - m_flAt;
	}
};

SurfacePoint_t SurfaceClipPointBetween(const SurfacePoint_t &a, const SurfacePoint_t &b, float flT)
{
	return {a.m_flX + (b.m_flX - a.m_flX) * flT, a.m_flY + (b.m_flY - a.m_flY) * flT,
			a.m_flS + (b.m_flS - a.m_flS) * flT, a.m_flT + (b.m_flT - a.m_flT) * flT};
}
} // namespace

void ClipSurfacePolygon(const SurfaceClip_t &clip, std::vector<SurfacePoint_t> &points)
{
	if (clip.IsEmpty())
	{
		points.clear();
		return;
	}
	const SurfaceClipEdge_t edges[4] = {{true, static_cast<float>(clip.m_nX0), false},
										{true, static_cast<float>(clip.m_nX1), true},
										{false, static_cast<float>(clip.m_nY0), false},
										{false, static_cast<float>(clip.m_nY1), true}};
	std::vector<SurfacePoint_t> kept;
	for (const SurfaceClipEdge_t &edge : edges)
	{
		if (points.empty())
			return;
		kept.clear();
		for (size_t i = 0; i < points.size(); ++i)
		{
			const SurfacePoint_t &from = points[i];
			const SurfacePoint_t &to = points[(i + 1) % points.size()];
			const float flFrom = edge.Distance(from);
			const float flTo = edge.Distance(to);
			if (flFrom >= 0.0f)
				kept.push_back(from);
			// The signs differ here, so the divisor cannot be zero. Distances 3 and -1 put the new
			// corner at 3/4 of the way.
			if ((flFrom >= 0.0f) != (flTo >= 0.0f))
				kept.push_back(SurfaceClipPointBetween(from, to, flFrom / (flFrom - flTo)));
		}
		points.swap(kept);
	}
	// One or two corners enclose no area.
	if (points.size() < 3)
		points.clear();
}
