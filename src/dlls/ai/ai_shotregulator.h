// CAI_ShotRegulator: paces an NPC's weapon fire in bursts and rests. This form
// keeps the time of the next shot and the shots left in the burst.
#pragma once

#include "game_shared/datadesc/datadesc.h"

class CAI_ShotRegulator
{
public:
	CLASS_ALIASES_ROOT(CAI_ShotRegulator);
	DATADESC_DECLARE();

	float NextShotTime() const { return m_flNextShotTime; }
	void SetNextShotTime(float time) { m_flNextShotTime = time; }
	int ShotsLeftInBurst() const { return m_nBurstShotsRemaining; }
	void SetShotsLeftInBurst(int shots) { m_nBurstShotsRemaining = shots; }

private:
	float m_flNextShotTime = 0.0f;
	int m_nBurstShotsRemaining = 0;
};
