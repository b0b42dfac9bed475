/*
 * Beam_t's own part in being rendered: it supplies origin, angles and bounds from its fields, and
 * passes the drawing itself to the beam manager.
 */
#include "cl_dll/view/iviewrenderbeams.h"

#include "cl_dll/clientframework/beams/beamentities.h"

#include <algorithm>

Beam_t::Beam_t()
{
	// Reset leaves the points and the noise table alone, so a new record gets them zeroed here.
	Reset();
	std::fill(std::begin(m_vecAttachment), std::end(m_vecAttachment), Vector(0.0f, 0.0f, 0.0f));
	std::fill(std::begin(m_flNoise), std::end(m_flNoise), 0.0f);
}

void Beam_t::Reset()
{
	m_hRenderHandle = INVALID_CLIENT_RENDER_HANDLE;
	m_vecMins.Init();
	m_vecMaxs.Init();
	m_nType = BEAMKIND_POINTS;
	m_nFlags = 0;
	m_pTrail = nullptr;
	m_bNoiseComputed = false;
	m_pHaloVisHandle = nullptr;
	// A record used again must not keep the entities of its last use.
	std::fill(std::begin(m_nEntity), std::end(m_nEntity), kNoBeamEntity);
	std::fill(std::begin(m_nAttachmentIndex), std::end(m_nAttachmentIndex), 0);
}

const Vector &Beam_t::GetDrawOrigin()
{
	// A ring's first point lies on its edge; half the delta moves the origin midway between the
	// two ends.
	m_vecDrawOrigin = m_vecAttachment[0];
	if (m_nType == BEAMKIND_RING || m_nType == BEAMKIND_RINGPOINT)
		m_vecDrawOrigin += m_vecDelta * 0.5f;
	return m_vecDrawOrigin;
}

const QAngle &Beam_t::GetDrawAngles()
{
	// Static because the caller gets a reference.
	static const QAngle s_Zero(0.0f, 0.0f, 0.0f);
	return s_Zero;
}

int Beam_t::DrawModel(int)
{
	GetViewRenderBeams()->DrawBeam(this);
	return 0;
}

void Beam_t::GetRenderBounds(Vector &mins, Vector &maxs)
{
	mins = m_vecMins;
	maxs = m_vecMaxs;
}
