// The geometry of a recorded view: the record of a client's view set-up, the
// volume a 3-D view sees and where a world point falls on its screen, all
// through the same projection the view is drawn with.
#pragma once

#include "engine/render/drawlist.h"
#include "interfaces/iqenginerenderview.h"

// The record of a view set-up: its rectangle, placement, field of view, clip
// planes, orthographic box and clears (ViewClearFlags_t), drawn into the
// named render target ("" for the screen).
DrawView_t DrawViewOf(const ViewSetup &view, int nClearFlags, bool b2D, const char *pszTarget);
// Whether two records are the same view (their items and clears aside).
bool IsSameView(const DrawView_t &a, const DrawView_t &b);

// The six planes of a 3-D view; all pass everything for a view that cannot be
// drawn.
ViewFrustum_t FrustumOfView(const DrawView_t &view);
// True when the box lies wholly outside one of the planes.
bool IsBoxOutsideFrustum(const ViewFrustum_t &frustum, const Vector &mins, const Vector &maxs);
// The point's place on the view's screen, x and y -1 .. 1 (up positive), z 0;
// true (and the origin) when it lies behind the eye.
bool ProjectToScreen(const DrawView_t &view, const Vector &point, Vector &screen);
