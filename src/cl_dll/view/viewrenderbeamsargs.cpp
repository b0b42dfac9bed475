// The argument forms of the beam creations: each fills a request and calls
// the request form.
#include "cl_dll/view/viewrenderbeams.h"

#include "cl_dll/clientframework/entitylist/cliententitylist.h"

namespace
{
// The look every argument form shares: models by index, automatic segments,
// drawn through the leaf system.
BeamRequest_t LookRequest(int modelIndex, int haloIndex, float haloScale, float life, float width, float endWidth,
						  float fadeLength, float amplitude, float brightness, float speed, int startFrame,
						  float frameRate, float r, float g, float b)
{
	// Type, flags, ends, entities and radii are not set here; each caller fills in what its form
	// takes. The arguments are long runs of int and float that convert into each other silently,
	// so a call in the wrong order still compiles.
	BeamRequest_t request;
	request.m_nModelIndex = modelIndex;
	request.m_nHaloIndex = haloIndex;
	request.m_flHaloScale = haloScale;
	request.m_flLife = life;
	request.m_flWidth = width;
	request.m_flEndWidth = endWidth;
	request.m_flFadeLength = fadeLength;
	request.m_flAmplitude = amplitude;
	request.m_flBrightness = brightness;
	request.m_flSpeed = speed;
	request.m_nStartFrame = startFrame;
	request.m_flFrameRate = frameRate;
	request.m_flRed = r;
	request.m_flGreen = g;
	request.m_flBlue = b;
	return request;
}

// An argument handle: the entity index in bits 0-11, the attachment in bits 12-15.
C_BaseEntity *ArgumentEntity(int nHandle)
{
	// A handle of 0x2005 names entity 5; the mask keeps the attachment bits out of the index.
	return ClientEntityList().GetBaseEntity(nHandle & 0xFFF);
}

int ArgumentAttachment(int nHandle)
{
	// The same 0x2005 gives attachment 2. Masking after the shift limits the result to 0-15 and
	// drops whatever lies above bit 15, the sign bits of a negative handle included.
	return (nHandle >> 12) & 0xF;
}

// An entity that is not found goes into the request as null. The refusal is left to EntitiesUsable
// in the request form, which turns it down unless the life is 0.
void SetEnds(BeamRequest_t &request, int startEnt, int endEnt)
{
	request.m_pStartEntity = ArgumentEntity(startEnt);
	request.m_nStartAttachment = ArgumentAttachment(startEnt);
	request.m_pEndEntity = ArgumentEntity(endEnt);
	request.m_nEndAttachment = ArgumentAttachment(endEnt);
}
} // namespace

// The default type of -1 is passed on as it is and becomes 0 when the record is filled. Model
// names play no part here: the indices must already be valid.
Beam_t *CViewRenderBeams::CreateEntityBeam(int startEnt, int endEnt, int modelIndex, int haloIndex, float haloScale,
										   float life, float width, float endWidth, float fadeLength, float amplitude,
										   float brightness, float speed, int startFrame, float frameRate, float r,
										   float g, float b, int type)
{
	BeamRequest_t request = LookRequest(modelIndex, haloIndex, haloScale, life, width, endWidth, fadeLength, amplitude,
										brightness, speed, startFrame, frameRate, r, g, b);
	request.m_nType = type;
	SetEnds(request, startEnt, endEnt);
	return CreateEntityBeam(request);
}

// Each end is chosen on its own: a handle above 0 means an entity and its point is ignored,
// otherwise the point is used if there is one. A start of 5 with an end of 0 and a pEnd gives a
// beam from entity 5 to a fixed point.
Beam_t *CViewRenderBeams::CreateEntityPointBeam(int startEnt, const Vector *pStart, int endEnt, const Vector *pEnd,
												int modelIndex, int haloIndex, float haloScale, float life,
												float width, float endWidth, float fadeLength, float amplitude,
												float brightness, float speed, int startFrame, float frameRate,
												float r, float g, float b)
{
	BeamRequest_t request = LookRequest(modelIndex, haloIndex, haloScale, life, width, endWidth, fadeLength, amplitude,
										brightness, speed, startFrame, frameRate, r, g, b);
	if (startEnt > 0)
	{
		request.m_pStartEntity = ArgumentEntity(startEnt);
		request.m_nStartAttachment = ArgumentAttachment(startEnt);
		// This has to be caught here. The request form accepts a null entity as a plain point end,
		// so a beam meant for a missing entity would otherwise be created at the request's
		// untouched start.
		if (!request.m_pStartEntity)
			return nullptr;
	}
	else if (pStart)
		request.m_vecStart = *pStart;
	if (endEnt > 0)
	{
		request.m_pEndEntity = ArgumentEntity(endEnt);
		request.m_nEndAttachment = ArgumentAttachment(endEnt);
		// The same refusal for the end; nothing has been allocated yet, so there is nothing to
		// give back.
		if (!request.m_pEndEntity)
			return nullptr;
	}
	else if (pEnd)
		request.m_vecEnd = *pEnd;
	return CreateEntityPointBeam(request);
}

// The type is left at the request's default. The result can be null even with a good model,
// because the request form drops a beam with a limited life that fails the visibility test.
Beam_t *CViewRenderBeams::CreatePointsBeam(const Vector &start, const Vector &end, int modelIndex, int haloIndex,
										   float haloScale, float life, float width, float endWidth, float fadeLength,
										   float amplitude, float brightness, float speed, int startFrame,
										   float frameRate, float r, float g, float b)
{
	BeamRequest_t request = LookRequest(modelIndex, haloIndex, haloScale, life, width, endWidth, fadeLength, amplitude,
										brightness, speed, startFrame, frameRate, r, g, b);
	request.m_vecStart = start;
	request.m_vecEnd = end;
	return CreatePointsBeam(request);
}

// The request form sets the ring type itself, so only the flags are passed on here. They are added
// to those the creation sets and do not replace them.
Beam_t *CViewRenderBeams::CreateRingBeam(int startEnt, int endEnt, int modelIndex, int haloIndex, float haloScale,
										 float life, float width, float endWidth, float fadeLength, float amplitude,
										 float brightness, float speed, int startFrame, float frameRate, float r,
										 float g, float b, int flags)
{
	BeamRequest_t request = LookRequest(modelIndex, haloIndex, haloScale, life, width, endWidth, fadeLength, amplitude,
										brightness, speed, startFrame, frameRate, r, g, b);
	request.m_nFlags = flags;
	SetEnds(request, startEnt, endEnt);
	return CreateRingBeam(request);
}

// Start and end stay unset because the request form copies the centre into both. The two radii are
// later used as the distance between the ring's opposite ends, so a value of 100 places them 50
// from the centre.
Beam_t *CViewRenderBeams::CreateRingPointBeam(const Vector &center, float startRadius, float endRadius,
											  int modelIndex, int haloIndex, float haloScale, float life, float width,
											  float endWidth, float fadeLength, float amplitude, float brightness,
											  float speed, int startFrame, float frameRate, float r, float g, float b,
											  int flags)
{
	BeamRequest_t request = LookRequest(modelIndex, haloIndex, haloScale, life, width, endWidth, fadeLength, amplitude,
										brightness, speed, startFrame, frameRate, r, g, b);
	request.m_vecCenter = center;
	request.m_flStartRadius = startRadius;
	request.m_flEndRadius = endRadius;
	// If these flags include BEAMFLAG_FOREVER the ring is treated as a forever beam even with a
	// nonzero life.
	request.m_nFlags = flags;
	return CreateRingPointBeam(request);
}

// The type goes through unchanged, apart from a negative one becoming 0 when the record is filled.
// Unlike CreatePointsBeam, this path makes no visibility test, so a beam out of view still takes a
// record.
Beam_t *CViewRenderBeams::CreateCirclePointsBeam(int type, const Vector &start, const Vector &end, int modelIndex,
												 int haloIndex, float haloScale, float life, float width,
												 float endWidth, float fadeLength, float amplitude, float brightness,
												 float speed, int startFrame, float frameRate, float r, float g,
												 float b)
{
	BeamRequest_t request = LookRequest(modelIndex, haloIndex, haloScale, life, width, endWidth, fadeLength, amplitude,
										brightness, speed, startFrame, frameRate, r, g, b);
	request.m_nType = type;
	request.m_vecStart = start;
	request.m_vecEnd = end;
	return CreateCirclePointsBeam(request);
}

Beam_t *CViewRenderBeams::CreateFollowBeam(int startEnt, int modelIndex, int haloIndex, float haloScale, float life,
										   float width, float endWidth, float fadeLength, float r, float g, float b,
										   float brightness)
{
	// The zeros for speed, start frame and frame rate are placeholders: the request form sets them
	// to 1, 0 and 1 whatever is passed.
	BeamRequest_t request = LookRequest(modelIndex, haloIndex, haloScale, life, width, endWidth, fadeLength, life,
										brightness, 0.0f, 0, 0.0f, r, g, b);
	request.m_pStartEntity = ArgumentEntity(startEnt);
	// Only the start gets an entity. The end has none, since the beam follows a single entity.
	request.m_nStartAttachment = ArgumentAttachment(startEnt);
	return CreateFollowBeam(request);
}
