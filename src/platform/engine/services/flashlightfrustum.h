// The world volume a flashlight lights, as the frustum its receivers are
// culled against: the unit cube of its texture space carried back into the
// world, every plane facing the inside.
#pragma once

#include "ostrum1/mathlib/frustum.h"
#include "ostrum1/mathlib/matrix4x4.h"

// The volume of the world-to-texture matrix; the empty frustum for a matrix
// without an inverse.
Frustum FlashlightLitVolume(const Matrix4x4 &worldToTexture);
// A frustum no box lies inside.
const Frustum &EmptyFrustum();
