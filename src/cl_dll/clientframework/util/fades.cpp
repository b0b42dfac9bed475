/*
 * Computes alpha from squared distances, which avoids square roots. FadeFrom measures from the
 * view and scales for zoom, then FadeOfDistanceSqr maps the result. Missing information, such as
 * no entity or no view, gives 255.
 */
#include "cl_dll/clientframework/util/fades.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/clientview.h"

#include <algorithm>

namespace
{
// A fade given only its end starts this far before it.
constexpr float kDefaultFadeLength = 400.0f;

// The two distances may come in either order. Start -1 and end 1000 become 600 and 1000; at
// distance 800 the alpha is 255 * 360000 / 640000, cut to 143. Equal distances are settled by the
// two early returns, so the division never meets zero.
unsigned char FadeOfDistanceSqr(float distanceSqr, float fadeStart, float fadeEnd)
{
	float minDistance = std::min(fadeStart, fadeEnd);
	const float maxDistance = std::max(fadeStart, fadeEnd);
	if (minDistance < 0.0f)
		minDistance = std::max(maxDistance - kDefaultFadeLength, 0.0f);
	const float minSqr = minDistance * minDistance;
	const float maxSqr = maxDistance * maxDistance;
	if (distanceSqr <= minSqr)
		return 255;
	if (distanceSqr >= maxSqr)
		return 0;
	const float alpha = 255.0f * (maxSqr - distanceSqr) / (maxSqr - minSqr);
	return static_cast<unsigned char>(std::clamp(alpha, 0.0f, 255.0f));
}

unsigned char FadeFrom(const Vector &centre, float fadeStart, float fadeEnd)
{
	if (fadeStart <= 0.0f && fadeEnd <= 0.0f)
		return 255;
	Vector viewOrigin;
	if (!GetClientViewOrigin(viewOrigin))
		return 255;
	float distanceSqr = (centre - viewOrigin).LengthSqr();
	// A zoomed view brings things nearer.
	if (C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer())
	{
		const float factor = pLocal->GetFOVDistanceFactor();
		// The factor is squared because the distance is: 0.5 makes 1000 units count as 500.
		distanceSqr *= factor * factor;
	}
	return FadeOfDistanceSqr(distanceSqr, fadeStart, fadeEnd);
}
} // namespace

unsigned char ComputeDistanceFade(C_BaseEntity *pEntity, float fadeStart, float fadeEnd)
{
	return pEntity ? FadeFrom(pEntity->WorldSpaceCenter(), fadeStart, fadeEnd) : 255;
}

unsigned char ComputeEntityFade(C_BaseEntity *pEntity, float fadeStart, float fadeEnd, float)
{
	return ComputeDistanceFade(pEntity, fadeStart, fadeEnd);
}
