// How the smoke stack and the steam jet pace their puffs over a frame: with
// remaining = the frame time, while remaining >= the countdown, the countdown
// becomes the interval, remaining loses the old countdown and one puff is
// made; then the countdown loses what remains. However small the interval, no
// more puffs are made in one frame than a binding can hold; the time left
// over makes the next frame's puffs come at once.
#pragma once

#include "cl_dll/clienteffects/entities/particleemittimer.h"
#include "cl_dll/clienteffects/particles/particleeffectbinding.h"

template <class MakePuff> void PaceJetPuffs(CParticleEmitTimer &timer, float flTimeDelta, MakePuff makePuff)
{
	float remaining = flTimeDelta;
	for (int nPuffs = 0; remaining >= timer.m_flNextEventTime && nPuffs < CParticleEffectBinding::MAX_PARTICLES;
		 ++nPuffs)
	{
		remaining -= timer.m_flNextEventTime;
		timer.m_flNextEventTime = timer.m_flInterval;
		makePuff();
	}
	timer.m_flNextEventTime -= remaining;
}
