// The animated rotations of one animation sample, converted together: each
// bone's angles at frame k and k + 1 become quaternions and are blended by the
// frame fraction four bones at a time. Every lane does the operations of
// StudioAnglesToQuaternion and of the sampler's blend of two frames in the same
// order, so the results are the same bits as one bone at a time.
#pragma once

#include "game_shared/studio/studiobone.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/radianangles.h"

class CStudioRotationBatch
{
public:
	explicit CStudioRotationBatch(float flFraction) : m_flFraction(flFraction) {}

	// Queues the rotation from angles a1 toward a2 for *pOut; with an
	// alignment the result is aligned to it. A full batch is written first.
	void Add(Quaternion *pOut, const RadianAngles &a1, const RadianAngles &a2, const Quaternion *pAlignment)
	{
		if (m_nCount == CAPACITY)
			Flush();
		const int n = m_nCount++;
		for (int i = 0; i < 3; ++i)
		{
			m_Angles[i][n] = a1[i];
			m_Angles[3 + i][n] = a2[i];
		}
		m_pOut[n] = pOut;
		m_pAlignment[n] = pAlignment;
	}
	// Writes every queued rotation and empties the batch.
	void Flush();

private:
	static constexpr int LANES = 4;
	static constexpr int CAPACITY = MAX_POSED_BONES;
	// Angle rows: x, y, z of frame k, then x, y, z of frame k + 1.
	static constexpr int ROWS = 6;

	float m_flFraction;
	int m_nCount = 0;
	alignas(16) float m_Angles[ROWS][CAPACITY + LANES];
	Quaternion *m_pOut[CAPACITY];
	const Quaternion *m_pAlignment[CAPACITY];
};
