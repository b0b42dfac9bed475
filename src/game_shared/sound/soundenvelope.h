// CSoundEnvelope: one value of a looping sound (its volume or its pitch) moving
// toward a target at a rate, and whether the engine must hear of a change.
#pragma once

#include "game_shared/datadesc/datadesc.h"

class CSoundEnvelope
{
public:
	DATADESC_DECLARE();

	// Moves toward the target over the seconds (at least 0.1 a second); with no
	// time or no difference the value is taken at once.
	void SetTarget(float target, float seconds);
	// Takes the value at once.
	void SetValue(float value);
	// True once after a change taken at once, otherwise while still moving.
	bool ShouldUpdate();
	// Steps toward the target by the rate over the seconds.
	void Update(float seconds);
	float Current() const { return m_current; }
	// Finite values and a rate that does not move away from the target.
	bool IsValid() const;

	float m_current = 0.0f;
	float m_target = 0.0f;
	// Change per second toward the target; 0 when not moving.
	float m_rate = 0.0f;
	// Changed in one step: sent at the next update even with nothing left to move.
	bool m_forceupdate = false;
};
