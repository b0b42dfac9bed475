/*
 * Draws a beam owned by an entity from a record that is built afresh for each draw. DrawEntityBeam
 * copies the entity's settings into a request, has FillBeam turn that into a local Beam_t, then
 * lays the entity's frame, colour, halo data, kind and flags over it before AdvanceBeam and
 * DrawBeam run. The helpers settle which entities the record refers to and whether the beam is
 * skipped in the reflection view.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clientframework/beams/beamentities.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/view/c_beam.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/effects/beamtypes.h"

#include <algorithm>

namespace
{
// The beam flags an entity's own flags may carry into its record: fades,
// sine noise, solid, shading and noise-once.
constexpr int ENTITY_BEAM_FLAG_MASK = 0x2F0;
// The halo's visibility proxy grows with the beam's width against its end width.
constexpr float HALO_PROXY_MAX = 8.0f;

int HandleOf(const CBaseEntityHandle &handle)
{
	return static_cast<int>(handle.ToInt());
}

// Entity slot i of the record from the beam entity's, with its attachment.
void CopyEntity(Beam_t &beam, const C_Beam &entity, int i)
{
	beam.m_nEntity[i] = HandleOf(entity.m_hAttachEntity[i]);
	beam.m_nAttachmentIndex[i] = entity.m_nAttachIndex[i];
}

// The record's kind, entities and entity flags from the entity's beam type.
void MapEntityBeamType(Beam_t &beam, const C_Beam &entity)
{
	switch (entity.m_nBeamType)
	{
	case ENTBEAM_ENTPOINT:
		beam.m_nType = BEAMKIND_POINTS;
		CopyEntity(beam, entity, 0);
		CopyEntity(beam, entity, 1);
		// Either end may lack an entity here, so an end is flagged only when its handle resolves
		// at this moment; the entity, spline and laser cases flag both ends untested.
		if (BeamEntityFromHandle(beam.m_nEntity[0]))
			beam.m_nFlags |= BEAMFLAG_START_ENTITY;
		if (BeamEntityFromHandle(beam.m_nEntity[1]))
			beam.m_nFlags |= BEAMFLAG_END_ENTITY;
		break;
	case ENTBEAM_ENTS:
		beam.m_nType = BEAMKIND_POINTS;
		beam.m_nFlags |= BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY;
		CopyEntity(beam, entity, 0);
		CopyEntity(beam, entity, 1);
		break;
	case ENTBEAM_SPLINE:
		beam.m_nType = BEAMKIND_SPLINE;
		beam.m_nFlags |= BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY;
		for (int i = 0; i < C_Beam::MAX_BEAM_ENTS; ++i)
			CopyEntity(beam, entity, i);
		break;
	case ENTBEAM_LASER:
		beam.m_nType = BEAMKIND_LASER;
		beam.m_nFlags |= BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY;
		CopyEntity(beam, entity, 0);
		CopyEntity(beam, entity, 1);
		break;
	// An unlisted type becomes a point beam with no entity slots copied and no entity flags added.
	default:
		beam.m_nType = BEAMKIND_POINTS;
		break;
	}
}

// Beams leaving the first-person view model are not seen in the water's reflection.
bool LeftOutOfReflection(const Beam_t &beam)
{
	if (CurrentViewId() != VIEW_ID_REFLECTION)
		return false;
	C_BaseEntity *pFirst = BeamEntityFromHandle(beam.m_nEntity[0]);
	if (!pFirst)
		return false;
	const int nGroup = pFirst->ComputeRenderGroup();
	return nGroup == RENDER_GROUP_VIEW_MODEL_OPAQUE || nGroup == RENDER_GROUP_VIEW_MODEL_TRANSLUCENT;
}
} // namespace

void CViewRenderBeams::DrawEntityBeam(C_Beam *pEntity)
{
	if (!pEntity)
		return;
	BeamRequest_t request;
	request.m_vecStart = pEntity->GetAbsStartPos();
	request.m_vecEnd = pEntity->GetAbsEndPos();
	request.m_nModelIndex = pEntity->GetModelIndex();
	request.m_nHaloIndex = pEntity->m_nHaloIndex;
	request.m_flHaloScale = pEntity->m_fHaloScale;
	request.m_flLife = 0.0f;
	request.m_flWidth = pEntity->m_fWidth;
	request.m_flEndWidth = pEntity->m_fEndWidth;
	request.m_flFadeLength = pEntity->m_fFadeLength;
	request.m_flAmplitude = pEntity->m_fAmplitude;
	request.m_flBrightness = static_cast<float>(pEntity->GetFxBlend());
	request.m_flSpeed = pEntity->m_fSpeed;

	Beam_t beam;
	FillBeam(&beam, request);
	// The cast drops the fraction, so a start frame of 2.7 begins at frame 2.
	beam.m_flFrame = static_cast<float>(static_cast<int>(pEntity->m_fStartFrame));
	beam.m_flFrameRate = pEntity->m_flFrameRate;
	beam.m_flRed = static_cast<float>(pEntity->m_clrRender.r());
	beam.m_flGreen = static_cast<float>(pEntity->m_clrRender.g());
	beam.m_flBlue = static_cast<float>(pEntity->m_clrRender.b());
	if (pEntity->m_nHaloIndex > 0)
	{
		// The query handle lives in the entity, because this record is gone when the function
		// returns while the visibility query carries on between draws.
		beam.m_pHaloVisHandle = &pEntity->m_queryHandleHalo;
		// Halo scale 2, end width 4 and width 6 give 2 / 4 * 6 = 3, and the added 1 makes the
		// proxy size 4. A zero end width avoids the division and ends at the cap of 8.
		const float flRatio = beam.m_flEndWidth > 0.0f ? pEntity->m_fHaloScale / beam.m_flEndWidth * beam.m_flWidth
													   : HALO_PROXY_MAX;
		beam.m_flHaloProxySize = std::clamp(flRatio + 1.0f, 1.0f, HALO_PROXY_MAX);
	}
	// Must follow FillBeam, since it adds to the flags already in the record, and must precede the
	// reflection test, which reads entity slot 0.
	MapEntityBeamType(beam, *pEntity);
	beam.m_nAttachments = std::clamp(pEntity->m_nNumBeamEnts, 0, C_Beam::MAX_BEAM_ENTS);
	beam.m_nFlags |= pEntity->m_nBeamFlags & ENTITY_BEAM_FLAG_MASK;
	if (LeftOutOfReflection(beam))
		return;
	// Without a frame state the beam advances by zero seconds and is still drawn.
	AdvanceBeam(&beam, g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
	DrawBeam(&beam);
}
