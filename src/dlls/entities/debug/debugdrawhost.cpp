// The listen-server host's drawing: lines, triangles and texts skipped where the
// host cannot see them, and the shapes built from those lines.
#include "dlls/entities/debug/debugoverlay.h"

#include "dlls/entities/util/players.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace
{
// Squared distance from the host within which a point counts as near.
constexpr float MAX_OVERLAY_DIST_SQR = 90000000.0f;
// How near its origin the sight line of a view-checked text must end.
constexpr float TEXT_SIGHT_TOLERANCE = 10.0f;

// Where the host stands and looks, for the visibility tests.
struct HostView_t
{
	Vector m_vecOrigin;
	Vector m_vecForward;

	// Compares squares to spare a root; the limit is about 9487 units.
	bool IsNear(const Vector &point) const { return m_vecOrigin.DistToSqr(point) <= MAX_OVERLAY_DIST_SQR; }
	// A point exactly in the plane through the host's origin gives 0 and does not count as behind.
	bool IsBehind(const Vector &point) const { return DotProduct(point - m_vecOrigin, m_vecForward) < 0.0f; }
	// Tests only the given points, so a long line with both ends too far away is skipped even if
	// its middle passes close to the host.
	bool AnyNear(std::initializer_list<Vector> points) const
	{
		for (const Vector &point : points)
			if (IsNear(point))
				return true;
		return false;
	}
	// One point in front is enough to keep the whole shape.
	bool AllBehind(std::initializer_list<Vector> points) const
	{
		for (const Vector &point : points)
			if (!IsBehind(point))
				return false;
		return true;
	}
};

// The host's view, or false when the overlay service or the host is missing.
bool GetHostView(HostView_t &view)
{
	if (!g_pDebugOverlay)
		return false;
	CBasePlayer *pHost = UTIL_GetListenServerHost();
	if (!pHost)
		return false;
	// Distance and facing are measured from the entity's origin, not from the eyes; only the sight
	// trace in DebugDrawText starts at the eyes.
	view.m_vecOrigin = pHost->GetAbsOrigin();
	AnglesToVectors(pHost->EyeAngles(), &view.m_vecForward, nullptr, nullptr);
	return true;
}

// A zero vector comes back as zero instead of being divided by its length. FlatSide relies on this
// to recognize a vertical line.
Vector Normalized(const Vector &v)
{
	const float flLength = v.Length();
	return flLength > 0.0f ? v / flLength : Vector(0, 0, 0);
}

// An arrow from start to end whose head and shaft spread along side (half the
// width): the shaft's two edges, its back, and the head's barbs to the tip.
void DrawArrow(const Vector &start, const Vector &end, const Vector &side, float flWidth, int r, int g, int b,
			   bool bNoDepthTest, float flDuration)
{
	const Vector direction = end - start;
	const float flLength = direction.Length();
	// The head is twice as long as the width but never longer than the arrow. With width 8 and
	// length 100, the head takes the last 16 units, the shaft edges lie 4 units off the axis and
	// the barbs 8. With length 10 the head takes it all and the shaft shrinks to nothing.
	const float flHeadLength = std::fmin(flWidth * 2.0f, flLength);
	const Vector headBase = end - Normalized(direction) * flHeadLength;
	DebugDrawLine(start + side, headBase + side, r, g, b, bNoDepthTest, flDuration);
	DebugDrawLine(start - side, headBase - side, r, g, b, bNoDepthTest, flDuration);
	DebugDrawLine(start + side, start - side, r, g, b, bNoDepthTest, flDuration);
	DebugDrawLine(headBase + side, headBase + side * 2.0f, r, g, b, bNoDepthTest, flDuration);
	DebugDrawLine(headBase - side, headBase - side * 2.0f, r, g, b, bNoDepthTest, flDuration);
	DebugDrawLine(headBase + side * 2.0f, end, r, g, b, bNoDepthTest, flDuration);
	DebugDrawLine(headBase - side * 2.0f, end, r, g, b, bNoDepthTest, flDuration);
}

// Lines through the position along each axis, from -size to +size.
void DrawCross(const Vector &position, std::initializer_list<Vector> axes, float flSize, int r, int g, int b,
			   bool bNoDepthTest, float flDuration)
{
	for (const Vector &axis : axes)
		DebugDrawLine(position - axis * flSize, position + axis * flSize, r, g, b, bNoDepthTest, flDuration);
}

// The horizontal direction across the line from start to end (x for a vertical line).
Vector FlatSide(const Vector &start, const Vector &end)
{
	// Dropping z and turning the rest a quarter circle gives the side: a line along +x yields +y.
	// A purely vertical line has no flat part, hence the fixed fallback.
	const Vector flat = Normalized(Vector(end.x - start.x, end.y - start.y, 0.0f));
	return flat == Vector(0, 0, 0) ? Vector(1, 0, 0) : Vector(-flat.y, flat.x, 0.0f);
}
} // namespace

// The shapes below are built from this call, so each of their segments is tested by itself and a
// shape may be drawn in part. GetHostView also guarantees that the overlay pointer is set before
// it is used.
void DebugDrawLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest, float flDuration)
{
	HostView_t view;
	if (!GetHostView(view) || !view.AnyNear({start, end}) || view.AllBehind({start, end}))
		return;
	g_pDebugOverlay->AddLineOverlay(start, end, r, g, b, bNoDepthTest, flDuration);
}

void DebugDrawTriangle(const Vector &p1, const Vector &p2, const Vector &p3, int r, int g, int b, int a,
					   bool bNoDepthTest, float flDuration)
{
	HostView_t view;
	if (!GetHostView(view) || !view.AnyNear({p1, p2, p3}) || view.AllBehind({p1, p2, p3}))
		return;
	g_pDebugOverlay->AddTriangleOverlay(p1, p2, p3, r, g, b, a, bNoDepthTest, flDuration);
}

void DebugDrawText(const Vector &origin, const char *pszText, bool bViewCheck, float flDuration)
{
	HostView_t view;
	if (!GetHostView(view) || !view.IsNear(origin) || view.IsBehind(origin))
		return;
	if (bViewCheck)
	{
		traceresult_t trace;
		// The host cannot be null here, since GetHostView has just found it.
		UTIL_TraceLine(UTIL_GetListenServerHost()->EyePosition(), origin, MASK_SIGHT_BLOCKING, nullptr, 0, &trace);
		// The trace need not reach the origin exactly: ending within 10 units, 100 when squared,
		// counts as seen, which allows for text placed at a surface.
		if (trace.m_vecEndPos.DistToSqr(origin) > TEXT_SIGHT_TOLERANCE * TEXT_SIGHT_TOLERANCE)
			return;
	}
	g_pDebugOverlay->AddTextOverlay(origin, flDuration, pszText);
}

void DebugDrawCross3D(const Vector &position, float flSize, int r, int g, int b, bool bNoDepthTest, float flDuration)
{
	DrawCross(position, {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)}, flSize, r, g, b, bNoDepthTest,
			  flDuration);
}

void DebugDrawOrientedCross3D(const Vector &position, const QAngle &angles, float flSize, int r, int g, int b,
							  bool bNoDepthTest, float flDuration)
{
	Vector forward, right, up;
	// The axes come out with unit length, so each arm is flSize long.
	AnglesToVectors(angles, &forward, &right, &up);
	DrawCross(position, {forward, right, up}, flSize, r, g, b, bNoDepthTest, flDuration);
}

// The first three columns of the matrix are its axes and the fourth its position. They are drawn
// in red, green and blue in that order. The columns are not normalized, so a scaled transform
// gives longer or shorter lines.
void DebugDrawAxes(const Matrix3x4 &transform, float flSize, int intensity, bool bNoDepthTest, float flDuration)
{
	const Vector origin(transform[0][3], transform[1][3], transform[2][3]);
	for (int column = 0; column < 3; ++column)
	{
		const Vector axis(transform[0][column], transform[1][column], transform[2][column]);
		DebugDrawLine(origin - axis * flSize, origin + axis * flSize, column == 0 ? intensity : 0,
					  column == 1 ? intensity : 0, column == 2 ? intensity : 0, bNoDepthTest, flDuration);
	}
}

void DebugDrawFlatRectangle(const Vector &position, const Vector &mins, const Vector &maxs, int r, int g, int b,
							bool bNoDepthTest, float flDuration)
{
	const Vector low = position + mins;
	const Vector high = position + maxs;
	// All four corners take the low z, so the height in maxs has no effect. The corners run in
	// order around the rectangle, and the remainder in the loop joins the last to the first.
	const Vector corners[4] = {Vector(low.x, low.y, low.z), Vector(high.x, low.y, low.z),
							   Vector(high.x, high.y, low.z), Vector(low.x, high.y, low.z)};
	for (int i = 0; i < 4; ++i)
		DebugDrawLine(corners[i], corners[(i + 1) % 4], r, g, b, bNoDepthTest, flDuration);
}

void DebugDrawHorizontalArrow(const Vector &start, const Vector &end, float flWidth, int r, int g, int b,
							  bool bNoDepthTest, float flDuration)
{
	// DrawArrow expects half the width as its side vector but the full width for the head length.
	DrawArrow(start, end, FlatSide(start, end) * (flWidth * 0.5f), flWidth, r, g, b, bNoDepthTest, flDuration);
}

void DebugDrawYawArrow(const Vector &start, float flYaw, float flLength, float flWidth, int r, int g, int b,
					   bool bNoDepthTest, float flDuration)
{
	Vector forward;
	// With pitch and roll at zero the forward vector is level, so the arrow stays at the height of
	// start.
	AnglesToVectors(QAngle(0, flYaw, 0), &forward, nullptr, nullptr);
	DebugDrawHorizontalArrow(start, start + forward * flLength, flWidth, r, g, b, bNoDepthTest, flDuration);
}

void DebugDrawVerticalArrow(const Vector &start, const Vector &end, float flWidth, int r, int g, int b,
							bool bNoDepthTest, float flDuration)
{
	// The product is perpendicular to both the line and its flat side, which stands the arrow's
	// width upright. For a line along +x it points to -z, but the arrow is symmetric, so the sign
	// does not matter. For a vertical line the width lies level, along y.
	const Vector upright = Normalized(CrossProduct(FlatSide(start, end), end - start));
	DrawArrow(start, end, upright * (flWidth * 0.5f), flWidth, r, g, b, bNoDepthTest, flDuration);
}

void DebugDrawTickMarkedLine(const Vector &start, const Vector &end, float flTickSpacing, int labelEvery, int r, int g,
							 int b, bool bNoDepthTest, float flDuration)
{
	DebugDrawLine(start, end, r, g, b, bNoDepthTest, flDuration);
	const float flLength = (end - start).Length();
	// The plain line is already drawn; without a positive spacing and length the divisions below
	// would have no usable result.
	if (flTickSpacing <= 0.0f || flLength <= 0.0f)
		return;
	const Vector direction = (end - start) / flLength;
	// Each mark reaches 4 units to both sides of the line.
	const Vector tickSide = FlatSide(start, end) * 4.0f;
	// The fraction is cut off: a length of 100 with a spacing of 30 gives marks at 30, 60 and 90.
	// The start gets none.
	const int tickCount = static_cast<int>(flLength / flTickSpacing);
	for (int tick = 1; tick <= tickCount; ++tick)
	{
		const Vector point = start + direction * (flTickSpacing * static_cast<float>(tick));
		// The test for a positive labelEvery must come first, as it prevents a remainder by zero;
		// zero or less turns labels off.
		const bool labelled = labelEvery > 0 && tick % labelEvery == 0;
		if (labelled)
		{
			DebugDrawLine(point - tickSide, point + tickSide, 255, 255, 255, bNoDepthTest, flDuration);
			char label[16];
			// The label is the number of the mark, not its distance: with a spacing of 30 the
			// third mark reads 3.
			snprintf(label, sizeof(label), "%i", tick);
			// Labels skip the sight trace, so they can show through walls, but they are still
			// dropped when far away or behind the host.
			DebugDrawText(point + tickSide, label, false, flDuration);
		}
		else
			DebugDrawLine(point - tickSide, point + tickSide, r, g, b, bNoDepthTest, flDuration);
	}
}

void DebugDrawLiftedLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						 float flDuration)
{
	// A small rise keeps a line laid along a level floor from lying in the same plane as the
	// floor.
	const Vector lift(0, 0, 0.1f);
	DebugDrawLine(start + lift, end + lift, r, g, b, bNoDepthTest, flDuration);
}
