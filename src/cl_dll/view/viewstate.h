// The view state other client code reads during a frame: the frame's main
// view (set once by the view renderer's set-up), the previous frame's, and
// the view being drawn right now (each scene, monitor, reflection, sky box).
#pragma once

#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/vector.h"

// The current view id of the view being drawn.
enum ViewId_t
{
	VIEW_ID_NEAR_WATER = -1,
	VIEW_ID_MAIN = 0,
	VIEW_ID_3DSKY = 1,
	VIEW_ID_MONITOR = 2,
	VIEW_ID_REFLECTION = 3,
	VIEW_ID_REFRACTION = 4,
	VIEW_ID_INTRO_CAMERA = 5,
	VIEW_ID_INTRO_PLAYER = 6,
};

const Vector &MainViewOrigin();
const QAngle &MainViewAngles();
const Vector &MainViewForward();
const Vector &MainViewRight();
const Vector &MainViewUp();
const Matrix4x4 &MainWorldToViewMatrix();
const Vector &PrevMainViewOrigin();
const QAngle &PrevMainViewAngles();
// Makes origin and angles the main view (the old one becoming the previous).
void SetMainView(const Vector &origin, const QAngle &angles);

const Vector &CurrentViewOrigin();
const QAngle &CurrentViewAngles();
const Vector &CurrentViewForward();
const Vector &CurrentViewRight();
const Vector &CurrentViewUp();
const Matrix4x4 &CurrentWorldToViewMatrix();
int CurrentViewId();
// Makes origin and angles the view being drawn, with its id.
void SetCurrentView(const Vector &origin, const QAngle &angles, int nViewId);
void SetCurrentViewId(int nViewId);
// Whether the current view may be read now.
bool IsCurrentViewAccessAllowed();
void AllowCurrentViewAccess(bool bAllowed);

// The basis of the angles and the world-to-view matrix of a view at origin:
// rows right, up, -forward with translations -dot(origin, right),
// -dot(origin, up), +dot(origin, forward), last row 0 0 0 1.
void ComputeViewMatrix(Matrix4x4 &worldToView, Vector &forward, Vector &right, Vector &up, const Vector &origin,
					   const QAngle &angles);

// True as soon as the sphere lies wholly behind one of the planes (each a
// normal and a distance, four floats), in plane order.
bool IsSphereOutsidePlanes(const float *pPlanes, int nPlaneCount, const Vector &centre, float flRadius);
