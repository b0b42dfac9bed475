/*
 * Spreads one BeamTempEntParams_t over the long argument lists of g_TempEnts, so that callers fill
 * in the looks once and choose just the kind of ends. Nothing is stored here; each function makes
 * a single call with the filter it was given.
 */
#include "dlls/effects/beams/beamtempents.h"

#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "ostrum1/text/numberconvert.h"

void TempEntBeamEntPoint(CRecipientFilter &filter, int nStartEntity, const Vector *pStart, int nEndEntity,
						 const Vector *pEnd, const BeamTempEntParams_t &params)
{
	// A start or end index of 0 or less is sent as 0, which marks that end as a plain point. The
	// caller must then supply the matching position pointer, and may leave it null for an end that
	// is an entity.
	g_TempEnts->BeamEntPoint(filter, 0.0f, nStartEntity > 0 ? nStartEntity : 0, pStart,
							 nEndEntity > 0 ? nEndEntity : 0, pEnd, params.m_nModelIndex, params.m_nHaloIndex,
							 params.m_nStartFrame, params.m_nFrameRate, params.m_fLife, params.m_fWidth,
							 params.m_fEndWidth, params.m_nFadeLength, params.m_fAmplitude, params.r, params.g,
							 params.b, params.a, params.m_nSpeed);
}

void TempEntBeamEnts(CRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params)
{
	g_TempEnts->BeamEnts(filter, 0.0f, nStartEntity, nEndEntity, params.m_nModelIndex, params.m_nHaloIndex,
						 params.m_nStartFrame, params.m_nFrameRate, params.m_fLife, params.m_fWidth,
						 params.m_fEndWidth, params.m_nFadeLength, params.m_fAmplitude, params.r, params.g, params.b,
						 params.a, params.m_nSpeed);
}

void TempEntBeamRing(CRecipientFilter &filter, int nStartEntity, int nEndEntity, const BeamTempEntParams_t &params,
					 int flags)
{
	// The ring call takes a whole number where the end width goes, so a width of 2.7 is sent as 2.
	// It has no place for m_nFadeLength, and a value set there has no effect on rings.
	g_TempEnts->BeamRing(filter, 0.0f, nStartEntity, nEndEntity, params.m_nModelIndex, params.m_nHaloIndex,
						 params.m_nStartFrame, params.m_nFrameRate, params.m_fLife, params.m_fWidth,
						 FloatToIntTruncated(params.m_fEndWidth), params.m_fAmplitude, params.r, params.g, params.b,
						 params.a, params.m_nSpeed, flags);
}

void TempEntBeamBetweenPoints(CRecipientFilter &filter, const Vector &start, const Vector &end,
							  const BeamTempEntParams_t &params)
{
	g_TempEnts->BeamPoints(filter, 0.0f, start, end, params.m_nModelIndex, params.m_nHaloIndex, params.m_nStartFrame,
						   params.m_nFrameRate, params.m_fLife, params.m_fWidth, params.m_fEndWidth,
						   params.m_nFadeLength, params.m_fAmplitude, params.r, params.g, params.b, params.a,
						   params.m_nSpeed);
}
