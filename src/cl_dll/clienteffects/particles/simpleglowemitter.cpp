#include "cl_dll/clienteffects/particles/simpleglowemitter.h"

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"

namespace
{
// The question asked about the origin: a proxy of size 2 as seen one unit
// in front of the eye, fading in a sixteenth of a second.
constexpr float GLOW_PROXY_SIZE = 2.0f;
constexpr float GLOW_FADE_TIME = 0.0625f;
// How long an unseen glow keeps asking.
constexpr float GLOW_CHECK_SECONDS = 0.1f;

float GlowClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

CSimpleGlowEmitter::CSimpleGlowEmitter(const char *pszDebugName, const Vector &origin)
	: CSimpleEmitter(pszDebugName), m_flCreationTime(GlowClock())
{
	SetSortOrigin(origin);
}

ParticleEffectPtr CSimpleGlowEmitter::Create(const char *pszDebugName, const Vector &origin)
{
	auto *pEmitter = new CSimpleGlowEmitter(pszDebugName, origin);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

void CSimpleGlowEmitter::CheckVisibility()
{
	PixelVisParams params;
	params.m_vecOrigin = GetSortOrigin();
	params.m_flProxySize = GLOW_PROXY_SIZE;
	params.m_flFadeTime = GLOW_FADE_TIME;
	params.m_bScreenSpaceSize = true;
	if (PixelVisibility_FractionVisible(params, &m_hVisibility) > 0.0f)
	{
		m_bChecked = m_bVisible = true;
		return;
	}
	if (GlowClock() - m_flCreationTime < GLOW_CHECK_SECONDS)
		return;
	m_bChecked = true;
	m_bVisible = false;
}

void CSimpleGlowEmitter::RenderParticles(ParticleRenderIterator &iterator)
{
	if (!m_bChecked)
		CheckVisibility();
	if (m_bChecked && m_bVisible)
		CSimpleEmitter::RenderParticles(iterator);
}

void CSimpleGlowEmitter::SimulateParticles(ParticleSimulateIterator &iterator)
{
	// A glow no view has drawn for as long as a glow may wait counts as unseen:
	// left waiting, it would hold its particles to the end of the level.
	if (!m_bChecked && GlowClock() - m_flCreationTime >= GLOW_CHECK_SECONDS)
	{
		m_bChecked = true;
		m_bVisible = false;
	}
	if (!m_bChecked)
		return;
	if (m_bVisible)
	{
		CSimpleEmitter::SimulateParticles(iterator);
		return;
	}
	RemoveEveryParticle(iterator);
}
