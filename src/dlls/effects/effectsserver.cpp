#include "dlls/effects/effectsserver.h"

namespace
{
CEffectsServer g_EffectsServer;
} // namespace

CEffectsServer *g_pEffects = &g_EffectsServer;

void CEffectsServer::Smoke(const Vector &origin, int modelIndex, float scale, float frameRate)
{
	servereffect_t &effect = m_Sent.emplace_back();
	effect.m_kind = servereffect_t::SMOKE;
	effect.m_vecOrigin = origin;
	effect.m_nModelIndex = modelIndex;
	effect.m_flScale = scale;
	effect.m_flFrameRate = frameRate;
}

void CEffectsServer::Sparks(const Vector &origin, int magnitude, int trailLength, const Vector *pDirection)
{
	servereffect_t &effect = m_Sent.emplace_back();
	effect.m_kind = servereffect_t::SPARKS;
	effect.m_vecOrigin = origin;
	effect.m_nMagnitude = magnitude;
	effect.m_nTrailLength = trailLength;
	effect.m_bHasDirection = pDirection != nullptr;
	if (pDirection)
		effect.m_vecDirection = *pDirection;
}
