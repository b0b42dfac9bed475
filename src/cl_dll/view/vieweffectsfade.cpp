/*
 * Keeps the list of running fades and merges them into one colour, alpha and modulate flag.
 * AddFade turns a fade request into a speed and two times, and UpdateFade drops the finished fades
 * before it combines the rest. GetFadeColor runs UpdateFade itself, so its result is current
 * without a separate call.
 */
#include "cl_dll/view/vieweffects.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"

#include <algorithm>
#include <cmath>

namespace
{
// Message durations count 1/512 s.
constexpr float FADE_TIME_UNITS = 512.0f;
// A stay-out fade is kept alive this far ahead of every update.
constexpr float STAY_OUT_FADE_LEASE = 0.1f;

float FadeClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

void CViewEffects::AddFade(const ScreenFade_t &data)
{
	m_LastFade = data;
	++m_nFadesAdded;
	const float now = FadeClientTime();
	const float duration = static_cast<float>(data.duration) / FADE_TIME_UNITS;
	const float hold = static_cast<float>(data.holdTime) / FADE_TIME_UNITS;
	screenfade_t fade;
	fade.m_r = data.r;
	fade.m_g = data.g;
	fade.m_b = data.b;
	fade.m_alpha = data.a;
	// Going through unsigned short keeps a set top bit from spreading into the upper bits of the
	// int.
	fade.m_nFlags = static_cast<unsigned short>(data.fadeFlags);
	// A fade of no length keeps speed 0 and shows its colour until its hold ends.
	const float speed = data.duration != 0 ? static_cast<float>(fade.m_alpha) / duration : 0.0f;
	// A fade to the colour moves first and then holds; any other fade holds first and then moves,
	// so its end lies after its reset.
	if (fade.m_nFlags & FADE_TO_COLOR)
	{
		fade.m_flSpeed = -speed;
		fade.m_flEnd = now + duration;
		fade.m_flReset = fade.m_flEnd + hold;
	}
	else
	{
		fade.m_flSpeed = speed;
		fade.m_flReset = now + hold;
		fade.m_flEnd = fade.m_flReset + duration;
	}
	// Cleared before the push, so that the new fade survives its own flag.
	if (fade.m_nFlags & FADE_REPLACE_ALL)
		ClearFades();
	m_Fades.push_back(fade);
}

void CViewEffects::ClearStayOutFades()
{
	std::erase_if(m_Fades, [](const screenfade_t &fade) { return (fade.m_nFlags & FADE_HOLD_COLOR) != 0; });
}

void CViewEffects::ClearFades()
{
	m_Fades.clear();
}

// With alpha 200 over 2 s the speed is 100 a second. At 0.5 s before the end, a fade to the colour
// gives -50 + 200 = 150, and one from the colour gives 50.
int CViewEffects::FadeAlpha(const screenfade_t &fade, float now)
{
	if (!(fade.m_nFlags & (FADE_FROM_COLOR | FADE_TO_COLOR)))
		return fade.m_alpha;
	// Truncated towards zero, as an integer conversion does; far times clamp first.
	const float moved = (fade.m_flEnd - now) * fade.m_flSpeed;
	int alpha = std::isnan(moved) ? 0 : static_cast<int>(std::clamp(moved, -512.0f, 512.0f));
	if (fade.m_nFlags & FADE_TO_COLOR)
		alpha += fade.m_alpha;
	// The clamp is what makes the holds: before a fade from the colour starts moving, and after a
	// fade to it has ended, the sum overshoots and stays at the full alpha.
	return std::clamp(alpha, 0, static_cast<int>(fade.m_alpha));
}

void CViewEffects::UpdateFade()
{
	const float now = FadeClientTime();
	for (size_t i = m_Fades.size(); i-- > 0;)
	{
		screenfade_t &fade = m_Fades[i];
		if (fade.m_nFlags & FADE_HOLD_COLOR)
			fade.m_flReset = now + STAY_OUT_FADE_LEASE;
		// Both times must have passed, since either can be the later one.
		if (now > fade.m_flReset && now > fade.m_flEnd)
			m_Fades.erase(m_Fades.begin() + static_cast<std::ptrdiff_t>(i));
	}
	int red = 0;
	int green = 0;
	int blue = 0;
	m_nFadeAlpha = 0;
	m_bModulate = false;
	for (const screenfade_t &fade : m_Fades)
	{
		red += fade.m_r;
		green += fade.m_g;
		blue += fade.m_b;
		m_nFadeAlpha = std::max(m_nFadeAlpha, FadeAlpha(fade, now));
		if (fade.m_nFlags & FADE_MULTIPLY)
			m_bModulate = true;
	}
	// At least 1, so an empty list gives black with alpha 0 instead of a division by zero.
	const int count = std::max(static_cast<int>(m_Fades.size()), 1);
	m_nFadeRed = red / count;
	m_nFadeGreen = green / count;
	m_nFadeBlue = blue / count;
}

void CViewEffects::GetFadeColor(unsigned char &r, unsigned char &g, unsigned char &b, unsigned char &a,
								bool &bModulate)
{
	UpdateFade();
	r = static_cast<unsigned char>(m_nFadeRed);
	g = static_cast<unsigned char>(m_nFadeGreen);
	b = static_cast<unsigned char>(m_nFadeBlue);
	a = static_cast<unsigned char>(m_nFadeAlpha);
	bModulate = m_bModulate;
}
