/*
 * Evaluates the fade windows of a dissolve at a given time. Each function first turns the time
 * into seconds since the start, then maps that to a fade, colour, size or delay. Nothing is stored
 * between calls, so they can be asked in any order and for any moment.
 */
#include "cl_dll/clienteffects/entities/dissolvetimeline.h"

#include <algorithm>

namespace
{
// 1 at the start of a window, 0 after its end, linear between.
float DissolveWindowRemaining(float flSince, float flLength)
{
	// The callers pass only times past the window's start, so a window of length 0 returns here
	// and never reaches the division.
	if (flSince > flLength)
		return 0.0f;
	return 1.0f - flSince / flLength;
}

unsigned char DissolveByte(float flUnit)
{
	// Clamping comes before the cast, which would be undefined for values outside a byte; 0.5
	// becomes 127.
	return static_cast<unsigned char>(std::clamp(flUnit, 0.0f, 1.0f) * 255.0f);
}
} // namespace

float DissolveFadeIn(const DissolveTimeline &timeline, float flTime)
{
	const float flSince = flTime - timeline.m_flStartTime;
	if (flSince > timeline.m_flFadeOutStart)
		return 1.0f;
	if (flSince < timeline.m_flFadeInStart)
		return 0.0f;
	// With a fade-in length of 0 both comparisons cannot hold at once, so the division is never by
	// zero.
	if (flSince > timeline.m_flFadeInStart && flSince < timeline.m_flFadeInStart + timeline.m_flFadeInLength)
		return (flSince - timeline.m_flFadeInStart) / timeline.m_flFadeInLength;
	return 1.0f;
}

float DissolveFadeOut(const DissolveTimeline &timeline, float flTime)
{
	const float flSince = flTime - timeline.m_flStartTime;
	if (flSince < timeline.m_flFadeInStart || flSince <= timeline.m_flFadeOutStart)
		return 1.0f;
	return DissolveWindowRemaining(flSince - timeline.m_flFadeOutStart, timeline.m_flFadeOutLength);
}

float DissolveModelFade(const DissolveTimeline &timeline, float flTime)
{
	const float flSince = flTime - timeline.m_flStartTime;
	if (flSince <= timeline.m_flFadeOutModelStart)
		return 1.0f;
	return DissolveWindowRemaining(flSince - timeline.m_flFadeOutModelStart, timeline.m_flFadeOutModelLength);
}

DissolveColorBytes DissolveParentColor(const DissolveTimeline &timeline, float flTime)
{
	DissolveColorBytes color;
	color.m_nRGB = DissolveByte(1.0f - DissolveFadeIn(timeline, flTime));
	color.m_nAlpha = DissolveByte(DissolveModelFade(timeline, flTime));
	return color;
}

float DissolveSparkScale(const DissolveTimeline &timeline, float flTime)
{
	const float flSince = flTime - timeline.m_flStartTime;
	if (!(timeline.m_flFadeOutLength > 0.0f))
		return flSince > 0.0f ? 1.0f : 0.75f;
	// With a length of 2 s, 1 s gives 0.5, raised to 0.75, and 1.8 s gives 0.9.
	return std::clamp(flSince / timeline.m_flFadeOutLength, 0.75f, 1.0f);
}

int DissolveFlashCount(float flModelFade)
{
	// Truncation means 3 flashes only at full fade: 0.99 already gives 2, and 0.3 gives none.
	return std::clamp(static_cast<int>(3.0f * flModelFade), 0, 3);
}

float DissolveSparkSkew(float flModelFade)
{
	// Runs from 8 at full model fade through 0 at 0.75 to -24 when the model is gone, so the push
	// turns back toward the viewer.
	return 8.0f - (1.0f - flModelFade) * 32.0f;
}

float DissolveArcDelay(const DissolveTimeline &timeline, float flTime, int nDissolveType)
{
	float flShare = 0.0f;
	if (timeline.m_flFadeOutStart > 0.0f)
	{
		// The share is 1 at the dissolve's start and 0 once the fade-out begins; the clamp holds
		// it there outside that span.
		const float flLeft = timeline.m_flStartTime + timeline.m_flFadeOutStart - flTime;
		flShare = std::clamp(flLeft, 0.0f, timeline.m_flFadeOutStart) / timeline.m_flFadeOutStart;
	}
	// The cubic is flat at both ends; a share of 0.5 stays 0.5, a delay of 0.215 s for fast arcs
	// and 0.65 s for the others.
	const float flEased = 3.0f * flShare * flShare - 2.0f * flShare * flShare * flShare;
	if (nDissolveType == DISSOLVE_KIND_FAST_ARCS)
		return 0.03f + 0.37f * flEased;
	return 0.3f + 0.7f * flEased;
}
