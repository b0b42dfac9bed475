// The matrices a recorded view is drawn with, column-major as GL takes them.
// A 3-D view looks from its origin along its angles in the game's axes (x
// forward, y left, z up; pitch turns down when positive, yaw turns about z,
// roll about the view's forward), with a horizontal field of view over its
// viewport's aspect, or orthographically over its box (left, top, right,
// bottom along the view's right and up). A 2-D view maps screen pixels (x from
// the left, y from the top) onto its viewport.
#pragma once

struct DrawView_t;

// Why the view cannot be drawn (an empty viewport or one reaching past
// CRenderTarget::MAX_SIDE, a field of view outside
// (0, 180), near and far z not 0 < near < far, an empty orthographic box);
// null when it can.
const char *ViewProjectionProblem(const DrawView_t &view);
// From the view's world (3-D) or screen pixels (2-D) to clip space.
void ViewProjectionMatrix(const DrawView_t &view, float flOut[16]);
// a times b.
void MultiplyMatrices(const float flA[16], const float flB[16], float flOut[16]);
