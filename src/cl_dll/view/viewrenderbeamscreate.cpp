// The request forms of the beam creations and the filling of a record.
#include "cl_dll/view/viewrenderbeams.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/beams/beamboxvisible.h"
#include "cl_dll/clientframework/beams/beamentities.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoclient.h"

#include <algorithm>

namespace
{
// Null covers both a missing model service and an index without a model, so callers need one test
// for the two cases.
const modeldata_t *ModelOf(int nModelIndex)
{
	return g_pModelInfo ? g_pModelInfo->GetModel(nModelIndex) : nullptr;
}

// A sprite's frames; any other model (or a sprite without its material) counts one.
int ModelFrameCount(const modeldata_t *pModel)
{
	const CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(pModel);
	return pSprite ? std::max(pSprite->GetFrameCount(), 1) : 1;
}

// The record keeps a handle that AdvanceBeam turns back into an entity on every step. Storing it
// is not enough: the end is followed only if the caller also sets the matching START_ENTITY or
// END_ENTITY flag.
void StoreEntity(Beam_t *pBeam, int nSlot, C_BaseEntity *pEntity, int nAttachment)
{
	pBeam->m_nEntity[nSlot] = BeamEntityHandle(pEntity);
	pBeam->m_nAttachmentIndex[nSlot] = nAttachment;
}
} // namespace

int CViewRenderBeams::AutomaticSegments(const Vector &delta, float flAmplitude)
{
	// Before the cap, a length of 400 gives 400 * 0.25 + 3 = 103 segments at an amplitude of 0.5
	// or more, and 400 * 0.075 + 3 = 33 below that. A beam of no length still gets 3.
	const float flSegments = delta.Length() * (flAmplitude >= 0.5f ? 0.25f : 0.075f) + 3.0f;
	// A strip draws at most BEAM_MAX_SEGMENTS; a length no int holds (ends far
	// past the map, or not numbers at all) asks for that many.
	return flSegments < static_cast<float>(BEAM_MAX_SEGMENTS) ? static_cast<int>(flSegments) : BEAM_MAX_SEGMENTS;
}

// The model is checked before the first write, so a failed fill leaves the record exactly as it
// was.
void CViewRenderBeams::FillBeam(Beam_t *pBeam, const BeamRequest_t &request)
{
	const modeldata_t *pModel = ModelOf(request.m_nModelIndex);
	if (!pModel)
		return;
	const float flNow = Now();
	pBeam->m_nType = std::max(request.m_nType, 0);
	pBeam->m_nModelIndex = request.m_nModelIndex;
	pBeam->m_nHaloIndex = request.m_nHaloIndex;
	pBeam->m_flHaloScale = request.m_flHaloScale;
	// Frame and frame rate start at 0 here; CreateFromRequest puts the requested values in
	// afterwards.
	pBeam->m_flFrame = 0.0f;
	pBeam->m_flFrameRate = 0.0f;
	pBeam->m_nFrameCount = ModelFrameCount(pModel);
	// The speed decides where m_flT starts. At time 10 with a life of 5, speed 0 starts it at 0,
	// while speed 1 starts it at 10 / 15, about 0.67.
	pBeam->m_flFreq = flNow * request.m_flSpeed;
	pBeam->m_flDie = flNow + request.m_flLife;
	pBeam->m_flWidth = request.m_flWidth;
	pBeam->m_flEndWidth = request.m_flEndWidth;
	pBeam->m_flFadeLength = request.m_flFadeLength;
	pBeam->m_flAmplitude = request.m_flAmplitude;
	pBeam->m_flBrightness = request.m_flBrightness;
	pBeam->m_flSpeed = request.m_flSpeed;
	pBeam->m_flLife = request.m_flLife;
	// This wipes all flags, so requested, forever and entity flags must be added after the fill.
	pBeam->m_nFlags = 0;
	pBeam->m_nAttachments = 2;
	pBeam->m_vecAttachment[0] = request.m_vecStart;
	pBeam->m_vecAttachment[1] = request.m_vecEnd;
	pBeam->m_vecDelta = request.m_vecEnd - request.m_vecStart;
	// Only -1 asks for the automatic count; any other value is taken as given, without the cap.
	pBeam->m_nSegments =
		request.m_nSegments == -1 ? AutomaticSegments(pBeam->m_vecDelta, request.m_flAmplitude) : request.m_nSegments;
}

Beam_t *CViewRenderBeams::CreateFromRequest(const BeamRequest_t &request)
{
	Beam_t *pBeam = AllocateBeam(request.m_bRenderable);
	if (!pBeam)
		return nullptr;
	// Set before the model check so that a refused record already counts as expired. FillBeam
	// overwrites it when there is a model.
	pBeam->m_flDie = Now();
	// A beam without a model stays in the active list and is freed by the next update.
	if (request.m_nModelIndex < 0 || !ModelOf(request.m_nModelIndex))
		return nullptr;
	FillBeam(pBeam, request);
	pBeam->m_flFrame = static_cast<float>(request.m_nStartFrame);
	pBeam->m_flFrameRate = request.m_flFrameRate;
	pBeam->m_nFlags |= request.m_nFlags;
	pBeam->m_flRed = request.m_flRed;
	pBeam->m_flGreen = request.m_flGreen;
	pBeam->m_flBlue = request.m_flBlue;
	// A life of 0 also makes the die time equal to the creation time, so this flag is what marks
	// the beam as lasting.
	if (request.m_flLife == 0.0f)
		pBeam->m_nFlags |= BEAMFLAG_FOREVER;
	return pBeam;
}

// A missing entity is accepted only when the form can do with a point instead; an entity without a
// model is refused either way. A life of 0 skips both tests, as ResolveBeamEnds keeps retrying the
// ends of a forever beam. Running before allocation means a refusal uses no record.
bool CViewRenderBeams::EntitiesUsable(const BeamRequest_t &request, bool bBothNeeded)
{
	if (request.m_flLife == 0.0f)
		return true;
	const auto usable = [bBothNeeded](const C_BaseEntity *pEntity) {
		return pEntity ? pEntity->GetModel() != nullptr : !bBothNeeded;
	};
	return usable(request.m_pStartEntity) && usable(request.m_pEndEntity);
}

// An index other than -1 wins over a name. The results are written into the caller's request, so
// reusing that request skips the lookup.
void CViewRenderBeams::LookUpModelsByName(BeamRequest_t &request)
{
	if (!g_pModelInfo)
		return;
	if (request.m_nModelIndex == -1 && request.m_pszModelName)
		request.m_nModelIndex = g_pModelInfo->GetModelIndex(request.m_pszModelName);
	if (request.m_nHaloIndex == -1 && request.m_pszHaloName)
		request.m_nHaloIndex = g_pModelInfo->GetModelIndex(request.m_pszHaloName);
}

Beam_t *CViewRenderBeams::CreateEntityBeam(BeamRequest_t &request)
{
	if (!EntitiesUsable(request, true))
		return nullptr;
	// The ends come from the entities, so any points in the caller's request are overwritten with
	// zero.
	request.m_vecStart.Init();
	request.m_vecEnd.Init();
	Beam_t *pBeam = CreateFromRequest(request);
	if (!pBeam)
		return nullptr;
	pBeam->m_nFlags |= BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY;
	pBeam->m_nType = std::max(request.m_nType, 0);
	StoreEntity(pBeam, 0, request.m_pStartEntity, request.m_nStartAttachment);
	StoreEntity(pBeam, 1, request.m_pEndEntity, request.m_nEndAttachment);
	// A step of no time puts the ends on their entities before the beam is handed out. The beam is
	// returned even if an end could not be placed.
	AdvanceBeam(pBeam, 0.0f);
	return pBeam;
}

Beam_t *CViewRenderBeams::CreateEntityPointBeam(BeamRequest_t &request)
{
	if (!EntitiesUsable(request, false))
		return nullptr;
	LookUpModelsByName(request);
	Beam_t *pBeam = CreateFromRequest(request);
	if (!pBeam)
		return nullptr;
	// Replaces whatever type the request asked for, and must come before AdvanceBeam, which
	// branches on it.
	pBeam->m_nType = BEAMKIND_POINTS;
	if (request.m_pStartEntity)
	{
		pBeam->m_nFlags |= BEAMFLAG_START_ENTITY;
		StoreEntity(pBeam, 0, request.m_pStartEntity, request.m_nStartAttachment);
	}
	if (request.m_pEndEntity)
	{
		pBeam->m_nFlags |= BEAMFLAG_END_ENTITY;
		StoreEntity(pBeam, 1, request.m_pEndEntity, request.m_nEndAttachment);
	}
	AdvanceBeam(pBeam, 0.0f);
	return pBeam;
}

Beam_t *CViewRenderBeams::CreatePointsBeam(BeamRequest_t &request)
{
	// A forever beam skips the test, since being out of view now says nothing about later.
	if (request.m_flLife != 0.0f && !BeamBoxVisible(request.m_vecStart, request.m_vecEnd, true))
		return nullptr;
	LookUpModelsByName(request);
	return CreateFromRequest(request);
}

Beam_t *CViewRenderBeams::CreateRingBeam(BeamRequest_t &request)
{
	// CreateEntityBeam reads the type back from the request, so setting it here is enough. The
	// caller's request keeps the change.
	request.m_nType = BEAMKIND_RING;
	return CreateEntityBeam(request);
}

Beam_t *CViewRenderBeams::CreateRingPointBeam(BeamRequest_t &request)
{
	request.m_vecStart = request.m_vecCenter;
	request.m_vecEnd = request.m_vecCenter;
	request.m_nType = BEAMKIND_RINGPOINT;
	Beam_t *pBeam = CreateFromRequest(request);
	if (!pBeam)
		return nullptr;
	// The radii and centre are stored after the fill, which does not touch them. A ring that grows
	// has both ends on the centre until its first AdvanceBeam.
	pBeam->m_flStartRadius = request.m_flStartRadius;
	pBeam->m_flEndRadius = request.m_flEndRadius;
	pBeam->m_vecAttachment[2] = request.m_vecCenter;
	// One that never grows is sized here, once.
	if (request.m_flStartRadius == request.m_flEndRadius)
		SizeRingPoint(pBeam, request.m_flStartRadius);
	return pBeam;
}

// Neither visibility nor entities are checked and names are not looked up, so the model index must
// be set.
Beam_t *CViewRenderBeams::CreateCirclePointsBeam(BeamRequest_t &request)
{
	return CreateFromRequest(request);
}

Beam_t *CViewRenderBeams::CreateFollowBeam(BeamRequest_t &request)
{
	request.m_vecStart.Init();
	request.m_vecEnd.Init();
	request.m_flSpeed = 1.0f;
	request.m_nType = BEAMKIND_FOLLOW;
	request.m_flFrameRate = 1.0f;
	request.m_nStartFrame = 0;
	Beam_t *pBeam = CreateFromRequest(request);
	if (!pBeam)
		return nullptr;
	// Its life is the trail's: a life of 0 is no forever beam.
	pBeam->m_nFlags = (pBeam->m_nFlags & ~BEAMFLAG_FOREVER) | BEAMFLAG_START_ENTITY;
	StoreEntity(pBeam, 0, request.m_pStartEntity, request.m_nStartAttachment);
	AdvanceBeam(pBeam, 0.0f);
	return pBeam;
}

// Moves and recolours a live beam. Life, width, type, entities and segment count stay as created,
// and an entity end is placed again by the next AdvanceBeam.
void CViewRenderBeams::UpdateBeamFromRequest(Beam_t *pBeam, BeamRequest_t &request)
{
	if (!pBeam)
		return;
	pBeam->m_vecAttachment[0] = request.m_vecStart;
	pBeam->m_vecAttachment[1] = request.m_vecEnd;
	pBeam->m_vecDelta = request.m_vecEnd - request.m_vecStart;
	pBeam->m_flFrame = static_cast<float>(request.m_nStartFrame);
	pBeam->m_flFrameRate = request.m_flFrameRate;
	// Flags can only be added this way; leaving one out of the request does not clear it.
	pBeam->m_nFlags |= request.m_nFlags;
	pBeam->m_flRed = request.m_flRed;
	pBeam->m_flGreen = request.m_flGreen;
	pBeam->m_flBlue = request.m_flBlue;
}
