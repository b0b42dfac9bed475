// CBulletWhizTimer: the earliest time at which the next bullet near-miss sound
// may play, shared by every tracer; it starts again at 0 each level.
#pragma once

#include "game_shared/gamesystem.h"

class CBulletWhizTimer final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override { m_flNextWhizTime = 0.0f; }

	float NextWhizTime() const { return m_flNextWhizTime; }
	void SetNextWhizTime(float flTime) { m_flNextWhizTime = flTime; }

private:
	float m_flNextWhizTime = 0.0f;
};

CBulletWhizTimer &BulletWhizTimer();
