/*
 * Converts a client's view set-up into a draw record and answers geometric questions about that
 * record. FrustumOfView and ProjectToScreen both build their matrix with ViewProjectionMatrix,
 * after first turning away 2-D views and those ViewProjectionProblem reports. IsBoxOutsideFrustum
 * then tests boxes against the planes made here, whose normals point into the visible volume.
 */
#include "engine/services/renderview/viewgeometry.h"

#include "engine/render/viewmatrices.h"

#include <cmath>
#include <cstring>

namespace
{
// Clip-space w below this is at or behind the eye.
constexpr float BEHIND_EYE_W = 0.001f;

// A point is visible along an axis when -w <= r <= w, that is, when w + r and w - r are both at
// least 0; flSign picks which. The plane is stored as normal * p - dist, so the fourth term
// changes sign: (0, 0, 2, -8) becomes normal (0, 0, 1) and distance 4, passing z >= 4.
ViewPlane_t PlaneOfRows(const float flMatrix[16], int nRow, float flSign)
{
	// Row r of the column-major matrix is m[r], m[4 + r], m[8 + r], m[12 + r];
	// the plane is row 3 plus or minus row r.
	float flPlane[4];
	for (int i = 0; i < 4; ++i)
		flPlane[i] = flMatrix[4 * i + 3] + flSign * flMatrix[4 * i + nRow];
	ViewPlane_t plane;
	plane.m_vecNormal = Vector(flPlane[0], flPlane[1], flPlane[2]);
	const float flLength = plane.m_vecNormal.Length();
	if (flLength > 0.0f)
	{
		plane.m_vecNormal *= 1.0f / flLength;
		plane.m_flDist = -flPlane[3] / flLength;
	}
	return plane;
}
} // namespace

DrawView_t DrawViewOf(const ViewSetup &view, int nClearFlags, bool b2D, const char *pszTarget)
{
	DrawView_t record;
	record.m_strTarget = pszTarget ? pszTarget : "";
	record.m_b2D = b2D;
	record.m_nX = view.x;
	record.m_nY = view.y;
	record.m_nWidth = view.width;
	record.m_nHeight = view.height;
	for (int i = 0; i < 3; ++i)
	{
		record.m_flOrigin[i] = view.origin[i];
		record.m_flAngles[i] = view.angles[i];
	}
	record.m_flFov = view.fov;
	record.m_flNearZ = view.zNear;
	record.m_flFarZ = view.zFar;
	record.m_bOrtho = view.m_bOrtho;
	record.m_flOrtho[0] = view.m_OrthoLeft;
	record.m_flOrtho[1] = view.m_OrthoTop;
	record.m_flOrtho[2] = view.m_OrthoRight;
	record.m_flOrtho[3] = view.m_OrthoBottom;
	// The client's clear flags are mapped bit by bit to the draw list's own; other bits are
	// dropped.
	record.m_nClearFlags = ((nClearFlags & VIEW_CLEAR_COLOR) ? DRAW_CLEAR_COLOUR : 0) |
						   ((nClearFlags & VIEW_CLEAR_DEPTH) ? DRAW_CLEAR_DEPTH : 0);
	return record;
}

bool IsSameView(const DrawView_t &a, const DrawView_t &b)
{
	// Comparison is exact, with no tolerance. The arrays are compared by bytes, so 0 and -0 differ
	// in them.
	return a.m_strTarget == b.m_strTarget && a.m_b2D == b.m_b2D && a.m_nX == b.m_nX && a.m_nY == b.m_nY &&
		   a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight &&
		   std::memcmp(a.m_flOrigin, b.m_flOrigin, sizeof(a.m_flOrigin)) == 0 &&
		   std::memcmp(a.m_flAngles, b.m_flAngles, sizeof(a.m_flAngles)) == 0 && a.m_flFov == b.m_flFov &&
		   a.m_flNearZ == b.m_flNearZ && a.m_flFarZ == b.m_flFarZ && a.m_bOrtho == b.m_bOrtho &&
		   std::memcmp(a.m_flOrtho, b.m_flOrtho, sizeof(a.m_flOrtho)) == 0;
}

ViewFrustum_t FrustumOfView(const DrawView_t &view)
{
	ViewFrustum_t frustum;
	// The untouched default planes are the ones that pass everything.
	if (view.m_b2D || ViewProjectionProblem(view))
		return frustum;
	float flMatrix[16];
	ViewProjectionMatrix(view, flMatrix);
	for (int nAxis = 0; nAxis < 3; ++nAxis)
	{
		frustum.m_Planes[2 * nAxis] = PlaneOfRows(flMatrix, nAxis, 1.0f);
		frustum.m_Planes[2 * nAxis + 1] = PlaneOfRows(flMatrix, nAxis, -1.0f);
	}
	return frustum;
}

// If even the corner furthest along the normal is behind a plane, the whole box is: with normal
// (0, 0, 1) and distance 4, a box from z -2 to 3 gives 3 - 4 < 0. A box beyond a frustum edge can
// still pass every plane, so false does not prove it visible.
bool IsBoxOutsideFrustum(const ViewFrustum_t &frustum, const Vector &mins, const Vector &maxs)
{
	for (const ViewPlane_t &plane : frustum.m_Planes)
	{
		// The box's corner furthest along the plane's normal.
		Vector corner;
		for (int i = 0; i < 3; ++i)
			corner[i] = plane.m_vecNormal[i] >= 0.0f ? maxs[i] : mins[i];
		if (DotProduct(plane.m_vecNormal, corner) - plane.m_flDist < 0.0f)
			return true;
	}
	return false;
}

bool ProjectToScreen(const DrawView_t &view, const Vector &point, Vector &screen)
{
	screen = Vector(0.0f, 0.0f, 0.0f);
	if (view.m_b2D || ViewProjectionProblem(view))
		return true;
	float flMatrix[16];
	ViewProjectionMatrix(view, flMatrix);
	float flClip[4];
	for (int i = 0; i < 4; ++i)
		flClip[i] = flMatrix[i] * point.x + flMatrix[4 + i] * point.y + flMatrix[8 + i] * point.z + flMatrix[12 + i];
	// The negated test also catches a NaN w, and it keeps the divisions below away from zero.
	if (!(flClip[3] >= BEHIND_EYE_W))
		return true;
	screen = Vector(flClip[0] / flClip[3], flClip[1] / flClip[3], 0.0f);
	return false;
}
