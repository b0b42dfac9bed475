// The loop the spore effects, the embers and the smoke trail pace their
// emission with: every interval that runs out within a frame makes one event,
// the first at once.
#pragma once

#include "cl_dll/clienteffects/entities/particleemittimer.h"

// More events than any frame of a sent rate holds; past them the rest of the
// frame is dropped, so that a rate no frame can keep up with still returns.
constexpr int MAX_EMIT_TIMER_EVENTS = 1024;

// Calls emit(the frame time left after the event) once per interval that runs
// out in the frame and leaves the time to the next one; an interval that is
// not positive emits nothing.
template <class Emit> void RunEmitTimer(CParticleEmitTimer &timer, float flTimeDelta, Emit emit)
{
	if (!(timer.m_flInterval > 0.0f))
		return;
	float flRemaining = flTimeDelta;
	for (int nEvents = 0; flRemaining >= timer.m_flNextEventTime; ++nEvents)
	{
		if (nEvents == MAX_EMIT_TIMER_EVENTS)
		{
			timer.m_flNextEventTime = timer.m_flInterval;
			return;
		}
		flRemaining -= timer.m_flNextEventTime;
		timer.m_flNextEventTime = timer.m_flInterval;
		emit(flRemaining);
	}
	timer.m_flNextEventTime -= flRemaining;
}
