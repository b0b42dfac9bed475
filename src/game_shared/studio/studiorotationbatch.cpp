/*
 * Converts queued pairs of Euler angles to quaternions, blends each pair and writes the results
 * through the queued output pointers, four rotations at a time. Angles are stored by row, three
 * rows for the first frame and three for the second, so that one load fills a vector with the same
 * angle of four rotations. Flush drives the whole path: half-angle sines and cosines, two
 * quaternions, the blend, then alignment for each rotation. The blend fraction is shared by the
 * whole batch.
 */
#include "game_shared/studio/studiorotationbatch.h"

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
typedef float BatchFloat4 __attribute__((vector_size(16)));
typedef int BatchInt4 __attribute__((vector_size(16)));

BatchFloat4 BatchSplat(float f)
{
	return BatchFloat4{f, f, f, f};
}

// Copying the bytes puts no alignment demand on p.
BatchFloat4 BatchLoad(const float *p)
{
	BatchFloat4 v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

// StudioSinCos on four lanes.
void BatchSinCos(BatchFloat4 x, BatchFloat4 &sine, BatchFloat4 &cosine)
{
	constexpr float TWO_OVER_PI = 0.63661977236758134f;
	constexpr float HALF_PI_HIGH = 1.5707963705062866f;
	constexpr float HALF_PI_LOW = -4.3711388286737929e-08f;
	const BatchFloat4 flScaled = x * TWO_OVER_PI;
	// The conversion below truncates toward zero, so half is added away from zero first to get the
	// nearest quadrant for both signs.
	const BatchFloat4 flHalf = flScaled >= BatchSplat(0.0f) ? BatchSplat(0.5f) : BatchSplat(-0.5f);
	const BatchInt4 nQuadrant = __builtin_convertvector(flScaled + flHalf, BatchInt4);
	const BatchFloat4 flQuadrant = __builtin_convertvector(nQuadrant, BatchFloat4);
	// Half pi is subtracted in two parts, high then low, to keep digits that a single float
	// constant would lose. What is left lies within about a quarter pi of zero, where the short
	// series below are accurate.
	const BatchFloat4 r = (x - flQuadrant * HALF_PI_HIGH) - flQuadrant * HALF_PI_LOW;
	const BatchFloat4 r2 = r * r;
	const BatchFloat4 s = r * (1.0f + r2 * (-1.0f / 6.0f + r2 * (1.0f / 120.0f + r2 * (-1.0f / 5040.0f + r2 * (1.0f / 362880.0f)))));
	const BatchFloat4 c =
		1.0f + r2 * (-0.5f + r2 * (1.0f / 24.0f + r2 * (-1.0f / 720.0f + r2 * (1.0f / 40320.0f + r2 * (-1.0f / 3628800.0f)))));
	// Odd quadrants swap sine and cosine, and bit 1 sets the signs. For x = 2 the quadrant is 1
	// and r is about 0.43, so the sine is c = 0.91 and the cosine is -s = -0.42.
	const BatchInt4 bSwap = (nQuadrant & 1) != 0;
	const BatchFloat4 flSineSign = __builtin_convertvector(1 - (nQuadrant & 2), BatchFloat4);
	const BatchFloat4 flCosineSign = __builtin_convertvector(1 - ((nQuadrant + 1) & 2), BatchFloat4);
	sine = (bSwap ? c : s) * flSineSign;
	cosine = (bSwap ? s : c) * flCosineSign;
}

// The square root of every lane (correctly rounded, as std::sqrt).
BatchFloat4 BatchSqrt(BatchFloat4 v)
{
#if defined(__SSE__)
	return BatchFloat4(_mm_sqrt_ps(__m128(v)));
#else
	BatchFloat4 root;
	for (int i = 0; i < 4; ++i)
		root[i] = std::sqrt(v[i]);
	return root;
#endif
}

struct BatchQuaternion
{
	BatchFloat4 x, y, z, w;
};

// StudioAnglesToQuaternion on four lanes, from the sines and cosines of the
// half angles.
BatchQuaternion BatchHalfAnglesToQuaternion(const BatchFloat4 *sine, const BatchFloat4 *cosine)
{
	// Rows 0, 1 and 2 hold the half angles about x, y and z.
	const BatchFloat4 sr = sine[0], cr = cosine[0];
	const BatchFloat4 sp = sine[1], cp = cosine[1];
	const BatchFloat4 sy = sine[2], cy = cosine[2];
	BatchQuaternion q;
	q.x = sr * cp * cy - cr * sp * sy;
	q.y = cr * sp * cy + sr * cp * sy;
	q.z = cr * cp * sy - sr * sp * cy;
	q.w = cr * cp * cy + sr * sp * sy;
	return q;
}

// The frames' blend on four lanes: q2 aligned to q1, blended linearly by s and
// normalised (a zero length stays unnormalised).
BatchQuaternion BatchBlend(const BatchQuaternion &q1, const BatchQuaternion &q2, float s)
{
	const BatchFloat4 one[4] = {q1.x, q1.y, q1.z, q1.w};
	const BatchFloat4 two[4] = {q2.x, q2.y, q2.z, q2.w};
	// Squared distances from q1 to q2 and to -q2. Both stand for the same rotation, so the nearer
	// one is blended to take the short way round.
	BatchFloat4 flApart = BatchSplat(0.0f);
	BatchFloat4 flTogether = BatchSplat(0.0f);
	for (int i = 0; i < 4; ++i)
	{
		flApart += (one[i] - two[i]) * (one[i] - two[i]);
		flTogether += (one[i] + two[i]) * (one[i] + two[i]);
	}
	// Negating the weight has the same effect as negating q2, and each lane makes its own choice.
	const BatchFloat4 t = flApart > flTogether ? BatchSplat(-s) : BatchSplat(s);
	const float r = 1.0f - s;
	BatchQuaternion q{r * q1.x + t * q2.x, r * q1.y + t * q2.y, r * q1.z + t * q2.z, r * q1.w + t * q2.w};
	const BatchFloat4 flSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
	const BatchFloat4 flLength = BatchSqrt(flSquared);
	const BatchInt4 bScale = flLength != 0.0f;
	// Lanes of zero length divide by 1 instead, so no lane divides by zero even though its
	// quotient is discarded.
	const BatchFloat4 flDivisor = bScale ? flLength : BatchSplat(1.0f);
	q.x = bScale ? q.x / flDivisor : q.x;
	q.y = bScale ? q.y / flDivisor : q.y;
	q.z = bScale ? q.z / flDivisor : q.z;
	q.w = bScale ? q.w / flDivisor : q.w;
	return q;
}
} // namespace

// Works out every queued rotation and empties the batch. The angle rows need room for LANES more
// values after the last rotation, because that many are cleared there.
void CStudioRotationBatch::Flush()
{
	// The lanes past the last rotation hold zero angles, so every lane computes
	// plain numbers; their results are dropped.
	for (int nRow = 0; nRow < ROWS; ++nRow)
		std::memset(&m_Angles[nRow][m_nCount], 0, sizeof(float) * LANES);
	for (int nFirst = 0; nFirst < m_nCount; nFirst += LANES)
	{
		BatchFloat4 angles[ROWS];
		BatchFloat4 sine[ROWS];
		BatchFloat4 cosine[ROWS];
		for (int nRow = 0; nRow < ROWS; ++nRow)
		{
			angles[nRow] = BatchLoad(&m_Angles[nRow][nFirst]);
			// A quaternion is built from half the rotation angle, hence the factor 0.5.
			BatchSinCos(angles[nRow] * 0.5f, sine[nRow], cosine[nRow]);
		}
		// Rows 0 to 2 are the first frame's angles and rows 3 to 5 the second's.
		const BatchQuaternion q1 = BatchHalfAnglesToQuaternion(sine, cosine);
		const BatchQuaternion q2 = BatchHalfAnglesToQuaternion(sine + 3, cosine + 3);
		const BatchQuaternion blended = BatchBlend(q1, q2, m_flFraction);
		// Frames with equal angles keep the first frame's rotation unblended.
		const BatchInt4 bDiffer = (angles[0] != angles[3]) | (angles[1] != angles[4]) | (angles[2] != angles[5]);
		const BatchQuaternion q{bDiffer ? blended.x : q1.x, bDiffer ? blended.y : q1.y, bDiffer ? blended.z : q1.z,
								bDiffer ? blended.w : q1.w};
		// The last group may be partly filled: with six rotations and four lanes, the second group
		// writes only two.
		const int nLanes = m_nCount - nFirst < LANES ? m_nCount - nFirst : LANES;
		for (int nLane = 0; nLane < nLanes; ++nLane)
		{
			// Results go straight to the caller's quaternions, which must still exist at this
			// point. A null alignment entry keeps the sign as computed.
			Quaternion &out = *m_pOut[nFirst + nLane];
			out = Quaternion(q.x[nLane], q.y[nLane], q.z[nLane], q.w[nLane]);
			if (m_pAlignment[nFirst + nLane])
				QuaternionAlign(*m_pAlignment[nFirst + nLane], out, out);
		}
	}
	// Starts the next batch at the first lane; flushing again before anything is queued writes no
	// rotation.
	m_nCount = 0;
}
