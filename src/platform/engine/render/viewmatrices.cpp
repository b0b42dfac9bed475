/*
 * Builds the single matrix that takes a view's coordinates to clip space. ViewProjectionMatrix has
 * a 2-D, an orthographic and a perspective route; the last two multiply a projection by the
 * world-to-eye matrix made from the view's angles and origin. The element at a row and column lies
 * at column * 4 + row. ViewProjectionProblem should have returned null for the view first, because
 * the builders divide by its sizes and depths unchecked.
 */
#include "engine/render/viewmatrices.h"

#include "engine/render/drawlist.h"
#include "engine/render/rendertarget.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace
{
float ViewRadians(float flDegrees)
{
	return flDegrees * std::numbers::pi_v<float> / 180.0f;
}

struct ViewAxes_t
{
	float m_flForward[3];
	float m_flRight[3];
	float m_flUp[3];
};

// Takes pitch, yaw and roll in degrees, in that order. All zero gives forward (1, 0, 0), right (0,
// -1, 0) and up (0, 0, 1); a pitch of 90 alone gives forward (0, 0, -1) and up (1, 0, 0).
ViewAxes_t AxesOfAngles(const float flAngles[3])
{
	const float flPitch = ViewRadians(flAngles[0]), flYaw = ViewRadians(flAngles[1]),
				flRoll = ViewRadians(flAngles[2]);
	const float sp = std::sin(flPitch), cp = std::cos(flPitch), sy = std::sin(flYaw), cy = std::cos(flYaw),
				sr = std::sin(flRoll), cr = std::cos(flRoll);
	// Without roll: right is the negated left (-sin yaw, cos yaw, 0), up is
	// forward turned up a quarter; roll turns both about forward.
	const float flRight0[3] = {sy, -cy, 0.0f};
	const float flUp0[3] = {sp * cy, sp * sy, cp};
	ViewAxes_t axes = {{cp * cy, cp * sy, -sp}, {}, {}};
	for (int i = 0; i < 3; ++i)
	{
		// A positive roll tips the right axis downwards: at 90, right becomes the negated unrolled
		// up, and up becomes the unrolled right.
		axes.m_flRight[i] = cr * flRight0[i] - sr * flUp0[i];
		axes.m_flUp[i] = cr * flUp0[i] + sr * flRight0[i];
	}
	return axes;
}

float DotOfAxes(const float a[3], const float b[3])
{
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// World to GL's eye space: x right, y up, looking down -z.
void WorldToEyeMatrix(const DrawView_t &view, float flOut[16])
{
	const ViewAxes_t axes = AxesOfAngles(view.m_flAngles);
	const float *pRows[3] = {axes.m_flRight, axes.m_flUp, axes.m_flForward};
	// Forward is negated because eye space looks down -z: a point 10 units ahead gets eye z -10.
	const float flSigns[3] = {1.0f, 1.0f, -1.0f};
	for (int iRow = 0; iRow < 3; ++iRow)
	{
		for (int iColumn = 0; iColumn < 3; ++iColumn)
			flOut[iColumn * 4 + iRow] = flSigns[iRow] * pRows[iRow][iColumn];
		// Column 3 is the negated origin measured along each axis, which brings the view's origin
		// to (0, 0, 0).
		flOut[12 + iRow] = -flSigns[iRow] * DotOfAxes(pRows[iRow], view.m_flOrigin);
		flOut[iRow * 4 + 3] = 0.0f;
	}
	flOut[15] = 1.0f;
}

void SetIdentityMatrix(float flOut[16])
{
	for (int i = 0; i < 16; ++i)
		flOut[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// Maps x from left to right onto -1 to 1, y from bottom to top onto -1 to 1
// and the eye depth from near to far onto -1 to 1.
void OrthographicMatrix(float flLeft, float flRight, float flBottom, float flTop, float flNear, float flFar,
						float flOut[16])
{
	SetIdentityMatrix(flOut);
	flOut[0] = 2.0f / (flRight - flLeft);
	flOut[5] = 2.0f / (flTop - flBottom);
	// Negative because points ahead have negative eye z. With near 1 and far 3 this is -1 and
	// element 14 is -2, so z -1 gives -1 and z -3 gives 1.
	flOut[10] = -2.0f / (flFar - flNear);
	flOut[12] = -(flRight + flLeft) / (flRight - flLeft);
	flOut[13] = -(flTop + flBottom) / (flTop - flBottom);
	flOut[14] = -(flFar + flNear) / (flFar - flNear);
}

void PerspectiveMatrix(const DrawView_t &view, float flOut[16])
{
	// The field of view is horizontal, so x takes the plain scale (1 at 90 degrees) and y is
	// multiplied by the aspect, about 1.78 for 1920 x 1080, to keep shapes undistorted.
	const float flScale = 1.0f / std::tan(ViewRadians(view.m_flFov) * 0.5f);
	const float flAspect = static_cast<float>(view.m_nWidth) / static_cast<float>(view.m_nHeight);
	for (int i = 0; i < 16; ++i)
		flOut[i] = 0.0f;
	flOut[0] = flScale;
	flOut[5] = flScale * flAspect;
	flOut[10] = (view.m_flFarZ + view.m_flNearZ) / (view.m_flNearZ - view.m_flFarZ);
	// Puts the negated eye z into w, so that the divide shrinks what is farther away. With near 1
	// and far 3, a point at z -3 gets z 3 and w 3, which is depth 1.
	flOut[11] = -1.0f;
	flOut[14] = 2.0f * view.m_flFarZ * view.m_flNearZ / (view.m_flNearZ - view.m_flFarZ);
}
} // namespace

const char *ViewProjectionProblem(const DrawView_t &view)
{
	if (view.m_nWidth < 1 || view.m_nHeight < 1)
		return "its viewport is empty";
	if (view.m_nWidth > CRenderTarget::MAX_SIDE || view.m_nHeight > CRenderTarget::MAX_SIDE ||
		std::abs(view.m_nX) > CRenderTarget::MAX_SIDE || std::abs(view.m_nY) > CRenderTarget::MAX_SIDE)
		return "its viewport reaches past the largest target";
	// A 2-D view is built from its viewport alone, so its depths, box and field of view are not
	// looked at.
	if (view.m_b2D)
		return nullptr;
	// Written as a negated test so that a NaN, which fails every such comparison, is refused as
	// well.
	if (!(view.m_flNearZ > 0.0f && view.m_flFarZ > view.m_flNearZ))
		return "its near and far z are not 0 < near < far";
	if (view.m_bOrtho)
		return view.m_flOrtho[0] != view.m_flOrtho[2] && view.m_flOrtho[1] != view.m_flOrtho[3]
				   ? nullptr
				   : "its orthographic box is empty";
	return view.m_flFov > 0.0f && view.m_flFov < 180.0f ? nullptr : "its field of view is not between 0 and 180";
}

void ViewProjectionMatrix(const DrawView_t &view, float flOut[16])
{
	if (view.m_b2D)
	{
		const float flLeft = static_cast<float>(view.m_nX), flTop = static_cast<float>(view.m_nY);
		// The larger y is passed as the bottom, which turns screen y over: in a viewport at y 0
		// with height 600, y 0 maps to 1 and y 600 to -1.
		OrthographicMatrix(flLeft, flLeft + static_cast<float>(view.m_nWidth),
						   flTop + static_cast<float>(view.m_nHeight), flTop, -1.0f, 1.0f, flOut);
		// Screen depth passes as it is: -1 nearest, 1 farthest.
		flOut[10] = 1.0f;
		return;
	}
	float flProjection[16], flEye[16];
	// The box is stored left, top, right, bottom, while the function takes left, right, bottom,
	// top, hence the order 0, 2, 3, 1.
	if (view.m_bOrtho)
		OrthographicMatrix(view.m_flOrtho[0], view.m_flOrtho[2], view.m_flOrtho[3], view.m_flOrtho[1], view.m_flNearZ,
						   view.m_flFarZ, flProjection);
	else
		PerspectiveMatrix(view, flProjection);
	WorldToEyeMatrix(view, flEye);
	// The projection stands on the left, so a point goes through the eye matrix first.
	MultiplyMatrices(flProjection, flEye, flOut);
}

void MultiplyMatrices(const float flA[16], const float flB[16], float flOut[16])
{
	// The product is gathered apart and copied at the end, so flOut may be the same array as flA
	// or flB.
	float flResult[16];
	for (int iColumn = 0; iColumn < 4; ++iColumn)
		for (int iRow = 0; iRow < 4; ++iRow)
		{
			float flSum = 0.0f;
			for (int k = 0; k < 4; ++k)
				flSum += flA[k * 4 + iRow] * flB[iColumn * 4 + k];
			flResult[iColumn * 4 + iRow] = flSum;
		}
	for (int i = 0; i < 16; ++i)
		flOut[i] = flResult[i];
}
