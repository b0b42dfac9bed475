/*
 * Works out the fade's limits as squared distances up front, so that finding each object's alpha
 * takes no square root.
 */
#include "cl_dll/view/detailfade.h"

#include <algorithm>

DetailFadeParams_t ComputeDetailFade(float flDist, float flFade, float flFovFactor)
{
	// Written as a negation so that NaN, like zero and negative factors, becomes 1 before the
	// divisions.
	if (!(flFovFactor > 0.0f))
		flFovFactor = 1.0f;
	DetailFadeParams_t fade;
	// The squared distance is divided once by the factor, the fade start's
	// distance before it is squared.
	fade.m_flMaxDistSqr = flDist * flDist / flFovFactor;
	// With distance 1200, fade 400 and factor 1 the fade runs from 640000 to 1440000, squared. An
	// object 1000 away (1000000) gets 440000 * 255 / 800000, an alpha of 140.
	const float flFadeStart = (flDist - flFade) / flFovFactor;
	fade.m_flFadeStartDistSqr = flFadeStart > 0.0f ? flFadeStart * flFadeStart : 0.0f;
	const float flBand = fade.m_flMaxDistSqr - fade.m_flFadeStartDistSqr;
	fade.m_flFadeScale = flBand > 0.0f ? 255.0f / flBand : 0.0f;
	return fade;
}

uint8_t DetailAlphaAtDistSqr(const DetailFadeParams_t &fade, float flDistSqr)
{
	if (!(flDistSqr < fade.m_flMaxDistSqr))
		return 0;
	if (fade.m_flFadeStartDistSqr <= 0.0f || flDistSqr <= fade.m_flFadeStartDistSqr)
		return 255;
	const float flAlpha = (fade.m_flMaxDistSqr - flDistSqr) * fade.m_flFadeScale;
	return static_cast<uint8_t>(std::clamp(flAlpha, 0.0f, 255.0f));
}
