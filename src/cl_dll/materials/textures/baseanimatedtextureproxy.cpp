/*
 * Works out the frame from elapsed time instead of counting steps, so no playback position is kept
 * between binds. OnBind asks FrameClockStart for the start, then compares the frame for now with
 * the one a frame time earlier to notice that the end was passed, which it reports through
 * FramesWrapped. Derived proxies change the timing and the reaction through those two hooks. Init
 * must have succeeded first, because OnBind uses both variables directly.
 */
#include "cl_dll/materials/textures/baseanimatedtextureproxy.h"

#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxyclock.h"
#include "cl_dll/materials/framework/proxynumbers.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>

namespace
{
constexpr float DEFAULT_FRAME_RATE = 15.0f;

// The frame shown after that many seconds, of a texture of nFrames.
int AnimationFrameAt(float flSeconds, float flFrameRate, int nFrames)
{
	// At 15 frames a second, 0.5 seconds gives 7.5, cut to 7, and a 4-frame texture shows 7 % 4 =
	// 3. nFrames must be at least 1, which OnBind checks.
	return SaturatedIntOf(flSeconds * flFrameRate) % nFrames;
}
} // namespace

bool CBaseAnimatedTextureProxy::Init(IQMaterial *pMaterial, KeyValues *pKeyValues)
{
	m_pTextureVar = FindMaterialVar(pMaterial, pKeyValues->GetString("animatedTextureVar", ""), false);
	if (!m_pTextureVar)
		return false;
	m_pFrameVar = FindMaterialVar(pMaterial, pKeyValues->GetString("animatedTextureFrameNumVar", ""), false);
	if (!m_pFrameVar)
		return false;
	m_flFrameRate = pKeyValues->GetFloat("animatedTextureFrameRate", DEFAULT_FRAME_RATE);
	// The key's sense is inverted: absent or 0 leaves wrapping on.
	m_bWrap = pKeyValues->GetInt("animationNoWrap", 0) == 0;
	return true;
}

void CBaseAnimatedTextureProxy::OnBind(void *pBindData)
{
	if (m_pTextureVar->GetType() != MATERIAL_VAR_TYPE_TEXTURE)
		return;
	IQTexture *pTexture = m_pTextureVar->GetTextureValue();
	if (!pTexture)
		return;
	const int nFrames = pTexture->GetNumAnimationFrames();
	if (nFrames < 1)
		return;
	// A start time still ahead of the clock counts as no time elapsed, which holds the first
	// frame.
	const float flElapsed = std::max(ProxyCurrentTime() - FrameClockStart(pBindData), 0.0f);
	const float flPrevious = std::max(flElapsed - ProxyFrameTime(), 0.0f);
	if (!m_bWrap && flElapsed * m_flFrameRate >= static_cast<float>(nFrames))
	{
		// Past the end the last frame holds; the end is told of once, as it passes.
		if (flPrevious * m_flFrameRate < static_cast<float>(nFrames))
			FramesWrapped(pBindData);
		m_pFrameVar->SetIntValue(nFrames - 1);
		return;
	}
	const int nFrame = AnimationFrameAt(flElapsed, m_flFrameRate, nFrames);
	// A falling frame number means the animation has started over, as when 4 frames go from 3 to
	// 0.
	if (AnimationFrameAt(flPrevious, m_flFrameRate, nFrames) > nFrame)
		FramesWrapped(pBindData);
	m_pFrameVar->SetIntValue(nFrame);
}
