/*
 * Scales one rotation before multiplying, so that additive poses can be applied in part, and
 * normalises the product; the sum aligns signs first.
 */
#include "game_shared/studio/studioquaternionops.h"

void QuaternionScaleMultiply(float s, const Quaternion &p, const Quaternion &q, Quaternion &out)
{
	Quaternion scaled;
	QuaternionScale(p, s, scaled);
	QuaternionMultiply(scaled, q, out);
	QuaternionNormalize(out);
}

void QuaternionMultiplyScaled(const Quaternion &p, float s, const Quaternion &q, Quaternion &out)
{
	Quaternion scaled;
	QuaternionScale(q, s, scaled);
	QuaternionMultiply(p, scaled, out);
	QuaternionNormalize(out);
}

void QuaternionAddScaled(const Quaternion &p, float s, const Quaternion &q, Quaternion &out)
{
	Quaternion aligned;
	QuaternionAlign(p, q, aligned);
	// The new value is complete before out is written, so out may be p or q.
	out = Quaternion(p.x + s * aligned.x, p.y + s * aligned.y, p.z + s * aligned.z, p.w + s * aligned.w);
}
