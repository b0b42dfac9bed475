// The temporary beams the beam entities send: between an entity and a point,
// between two entities, a ring between two entities and between two points.
// Every beam entity sends them through these functions only.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IRecipientFilter;

// What every temporary beam carries besides its ends.
struct BeamTempEntParams_t
{
	int m_nModelIndex = 0;
	int m_nHaloIndex = 0;
	int m_nStartFrame = 0;
	int m_nFrameRate = 0;
	float m_fLife = 0.0f;
	float m_fWidth = 0.0f;
	float m_fEndWidth = 0.0f;
	int m_nFadeLength = 0;
	float m_fAmplitude = 0.0f;
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	int m_nSpeed = 0;
};

// "BeamEntPoint": each end is an entity index, or index 0 with the point.
void TempEntBeamEntPoint(IRecipientFilter &filter, int nStartEntity, const Vector *pStart, int nEndEntity,
						 const Vector *pEnd, const BeamTempEntParams_t &params);
// "BeamEnts": between two entities.
void TempEntBeamEnts(IRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params);
// "BeamRing": a ring between two entities.
void TempEntBeamRing(IRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params,
					 int flags);
// "BeamPoints": between two points.
void TempEntBeamBetweenPoints(IRecipientFilter &filter, const Vector &start, const Vector &end,
							  const BeamTempEntParams_t &params);
