// The distance fade of detail objects: from the fade distance and band and
// the view's field-of-view factor, the squared distances where objects stop
// being drawn and start fading, and the alpha of an object at a squared
// distance from the view.
#pragma once

#include <cstdint>

struct DetailFadeParams_t
{
	// Objects at this squared distance or farther are not drawn.
	float m_flMaxDistSqr = 0.0f;
	// Past this squared distance (when above 0) alpha falls towards the maximum.
	float m_flFadeStartDistSqr = 0.0f;
	float m_flFadeScale = 0.0f;
};

// flDist and flFade are the distance where objects vanish and the band across
// which they fade in; flFovFactor scales distances for a zoomed view (1 none).
DetailFadeParams_t ComputeDetailFade(float flDist, float flFade, float flFovFactor);
// 0 at or past the maximum, 255 before the band, the faded value inside it.
uint8_t DetailAlphaAtDistSqr(const DetailFadeParams_t &fade, float flDistSqr);
