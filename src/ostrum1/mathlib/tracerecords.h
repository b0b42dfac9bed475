// The two records that travel with every trace: the ray description the caller
// builds (raydesc_t) and the trace result the engine or the library's own box
// traces fill (traceresult_t). Server, client and the engine host share them.
#pragma once

#include "ostrum1/mathlib/planes.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class CBaseEntity;

// A line, or a box swept along a line. For a box ray m_vecStart is the box centre
// at the start and m_vecStartOffset the negated offset of that centre from the
// caller's start point.
struct raydesc_t
{
	Vector m_vecStart;
	Vector m_vecDelta;
	Vector m_vecStartOffset;
	Vector m_vecExtents;
	bool m_bIsRay;
	bool m_bIsSwept;

	// A line from start to end.
	void Init(const Vector &start, const Vector &end)
	{
		m_vecDelta = end - start;
		m_bIsSwept = m_vecDelta.LengthSqr() != 0.0f;
		m_vecExtents.Init();
		m_bIsRay = true;
		m_vecStartOffset.Init();
		m_vecStart = start;
	}

	// The box (mins, maxs), given relative to start, swept from start to end. A box
	// whose half size is negligible counts as a line.
	void Init(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs)
	{
		m_vecDelta = end - start;
		m_bIsSwept = m_vecDelta.LengthSqr() != 0.0f;
		m_vecExtents = (maxs - mins) * 0.5f;
		m_bIsRay = m_vecExtents.LengthSqr() < 1e-6f;
		const Vector offset = (mins + maxs) * 0.5f;
		m_vecStart = start + offset;
		m_vecStartOffset = -offset;
	}
};

// The outcome of one trace. m_flFraction 1.0 means nothing was hit.
struct traceresult_t
{
	Vector m_vecStartPos;
	Vector m_vecEndPos;
	ClipPlane m_Plane; // the surface hit
	float m_flFraction;
	int m_nContents;
	uint16_t m_nDispFlags;
	bool m_bAllSolid;
	bool m_bStartSolid;
	float m_flFractionLeftSolid;
	const char *m_pszSurfaceName; // engine-owned text
	short m_nSurfaceProps;
	uint16_t m_nSurfaceFlags; // 0x4 marks sky
	int m_nHitGroup;
	short m_nPhysicsBone;
	CBaseEntity *m_pEntity; // the entity hit (the world entity for world geometry), else null
	int m_nHitbox;
};
