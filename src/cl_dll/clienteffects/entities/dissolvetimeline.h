// The timeline of a dissolving entity: the server's start time and the fade
// windows (seconds after the start) it sends, and what they give at a moment:
// how far the parent has darkened, faded out and lost its model, how large and
// how many its sparks and flashes are, and when its next electric arc comes.
#pragma once

struct DissolveTimeline
{
	float m_flStartTime = 0.0f;
	float m_flFadeOutStart = 0.0f;
	float m_flFadeOutLength = 0.0f;
	float m_flFadeOutModelStart = 0.0f;
	float m_flFadeOutModelLength = 0.0f;
	float m_flFadeInStart = 0.0f;
	float m_flFadeInLength = 0.0f;
};

// The dissolve kinds: a ragdoll lifted against gravity, fast and slow electric arcs.
enum DissolveKind : int
{
	DISSOLVE_KIND_LIFT = 0,
	DISSOLVE_KIND_FAST_ARCS = 1,
	DISSOLVE_KIND_SLOW_ARCS = 2,
};

// The parent's render colour bytes at a moment.
struct DissolveColorBytes
{
	unsigned char m_nRGB = 0;
	unsigned char m_nAlpha = 0;
};

// How far the darkening has come, 0..1.
float DissolveFadeIn(const DissolveTimeline &timeline, float flTime);
// 1 until the fade-out starts, then down to 0 over its length.
float DissolveFadeOut(const DissolveTimeline &timeline, float flTime);
// 1 until the model fade starts, then down to 0 over its length.
float DissolveModelFade(const DissolveTimeline &timeline, float flTime);
// Grey (1 - fade in) * 255 and alpha model fade * 255, each truncated.
DissolveColorBytes DissolveParentColor(const DissolveTimeline &timeline, float flTime);
// The sparks' size factor: the time since the start over the fade-out length,
// kept in 0.75..1 (1 once past the start when the length is 0).
float DissolveSparkScale(const DissolveTimeline &timeline, float flTime);
// Flashes per hitbox from the model fade: the integer part of 3 * fade, 0..3.
int DissolveFlashCount(float flModelFade);
// How far along the view's forward vector the sparks are pushed.
float DissolveSparkSkew(float flModelFade);
// Seconds to the next arc: long at the start of the fade-out, short near its
// end, eased between; fast arcs 0.4 down to 0.03, slow ones 1.0 down to 0.3.
float DissolveArcDelay(const DissolveTimeline &timeline, float flTime, int nDissolveType);
