// The matrices the view and projection stacks hold at the start of a
// recorded view: its world-to-eye matrix (rows right, up and back; the
// identity for a 2-D view) and the projection that, after it, gives the clip
// matrix the picture draws the view with (engine/render/viewmatrices.h).
#pragma once

#include "engine/render/drawlist.h"
#include "ostrum1/mathlib/matrix4x4.h"

Matrix4x4 ViewsOwnViewMatrix(const DrawView_t &view);
Matrix4x4 ViewsOwnProjectionMatrix(const DrawView_t &view);
// Projection times view: from the view's world (or pixels) to clip space.
Matrix4x4 ViewsOwnClipMatrix(const DrawView_t &view);
