// CFixedRateTicker: ticks at a fixed interval of frame time, however the
// frames fall: a frame longer than the interval gives several ticks, a short
// one may give none.
#pragma once

#include <cmath>

class CFixedRateTicker
{
public:
	// The most ticks one frame gives: the rest of a longer frame is dropped,
	// and the next tick is a whole interval away.
	static constexpr int MAX_TICKS_PER_FRAME = 256;

	// A new interval in seconds, with the first tick due at once.
	void Restart(float flInterval)
	{
		m_flInterval = flInterval;
		m_flTimeLeft = 0.0f;
	}
	// Consumes the frame time and answers how many ticks it held. Without an
	// interval above zero, or with a frame time that is not a number, it never
	// ticks.
	int Advance(float flFrameTime)
	{
		if (!(m_flInterval > 0.0f) || !std::isfinite(flFrameTime))
			return 0;
		int ticks = 0;
		while (m_flTimeLeft <= flFrameTime)
		{
			if (ticks == MAX_TICKS_PER_FRAME)
			{
				m_flTimeLeft = m_flInterval;
				return ticks;
			}
			flFrameTime -= m_flTimeLeft;
			m_flTimeLeft = m_flInterval;
			++ticks;
		}
		m_flTimeLeft -= flFrameTime;
		return ticks;
	}
	float Interval() const { return m_flInterval; }
	float TimeLeft() const { return m_flTimeLeft; }

private:
	float m_flInterval = -1.0f;
	float m_flTimeLeft = 0.0f;
};
