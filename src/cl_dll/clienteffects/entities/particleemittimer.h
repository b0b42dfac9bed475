// CParticleEmitTimer: paces a trail's emission: the seconds between two
// particles and the time of the next one. Until a rate is set the interval
// is -1.
#pragma once

class CParticleEmitTimer
{
public:
	// An interval of 1 / rate, due at once.
	void SetRate(float flRate)
	{
		m_flInterval = 1.0f / flRate;
		m_flNextEventTime = 0.0f;
	}

	float m_flInterval = -1.0f;
	float m_flNextEventTime = 0.0f;
};
