// The temporary beams the beam entities send through the temporary-entity
// system: between an entity and a point, between two entities, a ring between
// two entities and between two points, each with one set of looks.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CRecipientFilter;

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
void TempEntBeamEntPoint(CRecipientFilter &filter, int nStartEntity, const Vector *pStart, int nEndEntity,
						 const Vector *pEnd, const BeamTempEntParams_t &params);
// "BeamEnts": between two entities.
void TempEntBeamEnts(CRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params);
// "BeamRing": a ring between two entities.
void TempEntBeamRing(CRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params,
					 int flags);
// "BeamPoints": between two points.
void TempEntBeamBetweenPoints(CRecipientFilter &filter, const Vector &start, const Vector &end,
							  const BeamTempEntParams_t &params);
