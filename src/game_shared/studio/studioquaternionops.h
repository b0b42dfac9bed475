// The quaternion operations pose mixing needs beyond the core's: scaled
// products for additive sequences and a scaled sum for IK corrections.
#pragma once

#include "ostrum1/mathlib/quaternion.h"

// normalize(scale(p, s) * q).
void QuaternionScaleMultiply(float s, const Quaternion &p, const Quaternion &q, Quaternion &out);
// normalize(p * scale(q, s)).
void QuaternionMultiplyScaled(const Quaternion &p, float s, const Quaternion &q, Quaternion &out);
// p + s * (q aligned to p), component-wise, not normalised.
void QuaternionAddScaled(const Quaternion &p, float s, const Quaternion &q, Quaternion &out);
