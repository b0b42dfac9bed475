// The frame's main view, the previous frame's and the view being drawn now,
// kept in statics so that their many readers pay no call into the renderer.
#include "cl_dll/view/viewstate.h"

#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// The starting basis is that of zero angles: forward +x, right -y, up +z.
struct ViewStateBasis_t
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	Vector m_vecForward{1.0f, 0.0f, 0.0f};
	Vector m_vecRight{0.0f, -1.0f, 0.0f};
	Vector m_vecUp{0.0f, 0.0f, 1.0f};
	Matrix4x4 m_WorldToView{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
							0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

	// Sets everything together, so that basis and matrix always belong to the stored origin and
	// angles.
	void Set(const Vector &origin, const QAngle &angles)
	{
		m_vecOrigin = origin;
		m_angAngles = angles;
		ComputeViewMatrix(m_WorldToView, m_vecForward, m_vecRight, m_vecUp, origin, angles);
	}
};

ViewStateBasis_t s_MainView;
// Only origin and angles are kept of the previous view, not its basis or matrix.
Vector s_vecPrevMainOrigin{0.0f, 0.0f, 0.0f};
QAngle s_angPrevMainAngles{0.0f, 0.0f, 0.0f};
ViewStateBasis_t s_CurrentView;
int s_nCurrentViewId = VIEW_ID_MAIN;
// Starts closed. The flag is only stored here; the current view's getters return their values
// whatever it says.
bool s_bCurrentViewAccessAllowed = false;
} // namespace

// These getters return references to the statics, so a held reference changes with the next
// SetMainView; copy the value to keep it.
const Vector &MainViewOrigin() { return s_MainView.m_vecOrigin; }
const QAngle &MainViewAngles() { return s_MainView.m_angAngles; }
const Vector &MainViewForward() { return s_MainView.m_vecForward; }
const Vector &MainViewRight() { return s_MainView.m_vecRight; }
const Vector &MainViewUp() { return s_MainView.m_vecUp; }
const Matrix4x4 &MainWorldToViewMatrix() { return s_MainView.m_WorldToView; }
const Vector &PrevMainViewOrigin() { return s_vecPrevMainOrigin; }
const QAngle &PrevMainViewAngles() { return s_angPrevMainAngles; }

void SetMainView(const Vector &origin, const QAngle &angles)
{
	// Must come before Set overwrites the old view. A second call in one frame would make that
	// frame's first view the previous one.
	s_vecPrevMainOrigin = s_MainView.m_vecOrigin;
	s_angPrevMainAngles = s_MainView.m_angAngles;
	s_MainView.Set(origin, angles);
}

const Vector &CurrentViewOrigin() { return s_CurrentView.m_vecOrigin; }
const QAngle &CurrentViewAngles() { return s_CurrentView.m_angAngles; }
const Vector &CurrentViewForward() { return s_CurrentView.m_vecForward; }
const Vector &CurrentViewRight() { return s_CurrentView.m_vecRight; }
const Vector &CurrentViewUp() { return s_CurrentView.m_vecUp; }
const Matrix4x4 &CurrentWorldToViewMatrix() { return s_CurrentView.m_WorldToView; }
int CurrentViewId() { return s_nCurrentViewId; }

void SetCurrentView(const Vector &origin, const QAngle &angles, int nViewId)
{
	s_CurrentView.Set(origin, angles);
	s_nCurrentViewId = nViewId;
}

// Changes the id alone; origin, angles and matrix stay as they were.
void SetCurrentViewId(int nViewId)
{
	s_nCurrentViewId = nViewId;
}

bool IsCurrentViewAccessAllowed() { return s_bCurrentViewAccessAllowed; }
void AllowCurrentViewAccess(bool bAllowed) { s_bCurrentViewAccessAllowed = bAllowed; }

void ComputeViewMatrix(Matrix4x4 &worldToView, Vector &forward, Vector &right, Vector &up, const Vector &origin,
					   const QAngle &angles)
{
	AnglesToVectors(angles, &forward, &right, &up);
	const Vector rows[3] = {right, up, -forward};
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 3; ++column)
			worldToView[row][column] = rows[row][column];
		// The translation moves the view's origin to zero. At origin (10, 0, 0) with zero angles,
		// row 2 is (-1, 0, 0) with translation 10, so a point at x 15 gets -15 + 10 = -5: what
		// lies ahead has negative z.
		worldToView[row][3] = -DotProduct(origin, rows[row]);
	}
	for (int column = 0; column < 3; ++column)
		worldToView[3][column] = 0.0f;
	worldToView[3][3] = 1.0f;
}

// Normals must have unit length for the distance to compare with the radius. For normal (0, 0, 1)
// and distance 10, a sphere of radius 5 at z 4 gives -6 and is outside; at z 5 it gives -5, just
// touches and is not. False does not prove that the sphere is inside, as near a corner it may miss
// the volume without being behind any single plane. No planes give false.
bool IsSphereOutsidePlanes(const float *pPlanes, int nPlaneCount, const Vector &centre, float flRadius)
{
	for (int i = 0; i < nPlaneCount; ++i)
	{
		const float *pPlane = pPlanes + 4 * i;
		const float flDistance = pPlane[0] * centre.x + pPlane[1] * centre.y + pPlane[2] * centre.z - pPlane[3];
		if (flDistance < -flRadius)
			return true;
	}
	return false;
}
