/*
 * Turns one beam record into a call of the routine for its shape. DrawBeam first drops beams it
 * can't draw, then works out the sprite, frame, render mode and colours that the shapes share, and
 * last switches on the beam's type. The record is mostly read, but a beam without a model has its
 * end time set here, and a ring has its noise table rewritten.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/beamnoise.h"
#include "cl_dll/view/beams/beamkinddraw.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
// The beam's colour 0..1 after its life fade.
Vector FadedColour(const Beam_t &beam)
{
	// Fade-in wins when both flags are set. With red 255 and a life fraction of 0.25, fade-in
	// gives 0.25 and fade-out 0.75.
	Vector colour(beam.m_flRed, beam.m_flGreen, beam.m_flBlue);
	if (beam.m_nFlags & BEAMFLAG_FADE_IN)
		colour *= beam.m_flT;
	else if (beam.m_nFlags & BEAMFLAG_FADE_OUT)
		colour *= 1.0f - beam.m_flT;
	return colour * (1.0f / 255.0f);
}

int BeamFrame(const Beam_t &beam, float flNow)
{
	const int nFrame = static_cast<int>(flNow * beam.m_flFrameRate + beam.m_flFrame);
	// A beam without a frame count is treated as having one frame, which keeps the modulo valid
	// and gives frame 0.
	const int nCount = beam.m_nFrameCount > 0 ? beam.m_nFrameCount : 1;
	const int nWrapped = nFrame % nCount;
	// C++ remainders keep the sign: frame -3 of 8 leaves -3, which becomes 5.
	return nWrapped < 0 ? nWrapped + nCount : nWrapped;
}

const modeldata_t *ModelOfIndex(int nIndex)
{
	return g_pModelInfo ? g_pModelInfo->GetModel(nIndex) : nullptr;
}
} // namespace

void CViewRenderBeams::DrawBeam(Beam_t *pBeam)
{
	// Applies to every type, and comes before the model test, so a beam this short keeps its end
	// time.
	if (!pBeam || pBeam->m_vecDelta.Length() < 0.1f)
		return;
	const float flNow = Now();
	if (pBeam->m_nModelIndex < 0)
	{
		// A negative index ends the beam now, whereas an index that yields no model only skips
		// this draw.
		pBeam->m_flDie = flNow;
		return;
	}
	const modeldata_t *pSprite = ModelOfIndex(pBeam->m_nModelIndex);
	if (!pSprite)
		return;
	// May be null; only the points and spline shapes use it.
	const modeldata_t *pHalo = ModelOfIndex(pBeam->m_nHaloIndex);
	const int nFrame = BeamFrame(*pBeam, flNow);
	const int nRenderMode = (pBeam->m_nFlags & BEAMFLAG_SOLID) ? BEAM_RENDERMODE_SOLID : BEAM_RENDERMODE_ADDITIVE;
	// The halo takes the life fade but not the brightness; the beam's colour takes both.
	const Vector haloColour = FadedColour(*pBeam);
	const Vector colour = haloColour * (pBeam->m_flBrightness / 255.0f);
	const float flFrame = static_cast<float>(nFrame);
	Beam_t &beam = *pBeam;
	switch (beam.m_nType)
	{
	case BEAMKIND_POINTS:
		if (pHalo)
		{
			DrawHaloedPointBeam(beam, pSprite, pHalo, nFrame, nRenderMode, colour.Base(), haloColour.Base());
			break;
		}
		DrawBeamStrip(kBeamNoiseDivisions, beam.m_flNoise, pSprite, flFrame, nRenderMode, beam.m_vecAttachment[0],
					  beam.m_vecDelta, beam.m_flWidth, beam.m_flEndWidth, beam.m_flAmplitude, beam.m_flFreq,
					  beam.m_flSpeed, beam.m_nSegments, beam.m_nFlags, colour.Base(), beam.m_flFadeLength);
		break;
	case BEAMKIND_DISK:
		DrawBeamDisk(kBeamNoiseDivisions, beam.m_flNoise, pSprite, flFrame, nRenderMode, beam.m_vecAttachment[0],
					 beam.m_vecDelta, beam.m_flWidth, beam.m_flAmplitude, beam.m_flFreq, beam.m_flSpeed,
					 beam.m_nSegments, colour.Base());
		break;
	case BEAMKIND_CYLINDER:
		DrawBeamCylinder(kBeamNoiseDivisions, beam.m_flNoise, pSprite, flFrame, nRenderMode, beam.m_vecAttachment[0],
						 beam.m_vecDelta, beam.m_flWidth, beam.m_flAmplitude, beam.m_flFreq, beam.m_flSpeed,
						 beam.m_nSegments, colour.Base());
		break;
	case BEAMKIND_FOLLOW:
		// Without frame state the trail is given a step of zero time.
		DrawFollowBeam(beam, pSprite, nFrame, nRenderMode, g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f,
					   colour.Base());
		break;
	case BEAMKIND_RING:
	case BEAMKIND_RINGPOINT:
		// The ring gets FractalNoise as a callback and refills this beam's own table while
		// drawing.
		DrawBeamRing(kBeamNoiseDivisions, beam.m_flNoise, FractalNoise, pSprite, flFrame, nRenderMode,
					 beam.m_vecAttachment[0], beam.m_vecDelta, beam.m_flWidth, beam.m_flAmplitude, beam.m_flFreq,
					 beam.m_flSpeed, beam.m_nSegments, colour.Base());
		break;
	case BEAMKIND_SPLINE:
		// The point count is clamped because the routine gets the attachments as a bare pointer
		// and relies on the count for their length.
		DrawBeamSpline(kBeamNoiseDivisions, beam.m_flNoise, pSprite, pHalo, beam.m_flHaloScale, flFrame, nRenderMode,
					   std::clamp(beam.m_nAttachments, 0, kMaxBeamPoints), beam.m_vecAttachment, beam.m_flWidth,
					   beam.m_flEndWidth,
					   beam.m_flAmplitude, beam.m_flFreq, beam.m_flSpeed, beam.m_nSegments, beam.m_nFlags,
					   colour.Base(), beam.m_flFadeLength);
		break;
	case BEAMKIND_LASER:
		DrawViewFacingLaser(beam, pSprite, nFrame, nRenderMode, colour.Base());
		break;
	case BEAMKIND_TESLA:
		DrawBranchingStrip(kBeamNoiseDivisions, beam.m_flNoise, pSprite, flFrame, nRenderMode,
						   beam.m_vecAttachment[0], beam.m_vecDelta, beam.m_flWidth, beam.m_flEndWidth,
						   beam.m_flAmplitude, beam.m_flFreq, beam.m_flSpeed, beam.m_nSegments, beam.m_nFlags,
						   colour.Base(), beam.m_flFadeLength);
		break;
	default:
		DevWarning(1, "CViewRenderBeams::DrawBeam:  Unknown beam type %i\n", beam.m_nType);
		break;
	}
}
