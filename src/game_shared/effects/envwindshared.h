// CEnvWindShared: the level's gusting, wandering wind as a deterministic
// simulation. The server's "env_wind" and its client mirror each run a copy
// from the same seed, start time and keys, so both reach the same wind at the
// same time; every think writes the library's current wind velocity.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"
#include "qstdlib/random.h"

class CEnvWindShared
{
public:
	DATADESC_DECLARE();

	static constexpr float THINK_INTERVAL = 0.01f;
	static constexpr float VARIATION_INTERVAL = 0.1f;
	static constexpr float GUST_DURATION = 10.0f;
	static constexpr float SPEED_RISE_PER_SECOND = 150.0f;
	static constexpr float SPEED_FALL_PER_SECOND = 500.0f;

	CEnvWindShared() = default;
	CEnvWindShared(const CEnvWindShared &) = delete;
	CEnvWindShared &operator=(const CEnvWindShared &) = delete;
	virtual ~CEnvWindShared() = default;

	// Called when a networked field changes; the holder marks its state.
	virtual void NetworkStateChanged() {}

	void Init(int entIndex, int seed, float startTime, int initialWindDir, float initialWindSpeed);
	// Advances to the time, writes the wind velocity; returns the delay to
	// the next think.
	float WindThink(float time);
	// Draws the small direction and speed wobble on its 0.1 s grid.
	void UpdateWindVariation(float time);
	// Negative calm times would move the next event back each calm and the
	// simulation would never reach the present: they (and undefined ones)
	// count as 0. The direction change stays within 0..360.
	void ClampKeys();

	float m_flStartTime = 0.0f;
	int m_iWindSeed = 0;
	int m_iMinWind = 0;
	int m_iMaxWind = 0;
	int m_iMinGust = 0;
	int m_iMaxGust = 0;
	float m_flMinGustDelay = 0.0f;
	float m_flMaxGustDelay = 0.0f;
	int m_iGustDirChange = 0;
	int m_iWindDir = 0;
	float m_flWindSpeed = 0.0f;
	int m_iInitialWindDir = 0;
	float m_flInitialWindSpeed = 0.0f;

	float m_flVariationTime = 0.0f;
	float m_flLastTime = 0.0f;
	float m_flNextEventTime = 0.0f;
	float m_flTargetSpeed = 0.0f;
	bool m_bInGust = false;
	float m_flAngleVariation = 0.0f;
	float m_flSpeedVariation = 0.0f;
	CUniformRandomStream m_WindStream;
	CUniformRandomStream m_VariationStream;

private:
	template <typename Member, typename Value> void SetNetworked(Member &member, Value value)
	{
		if (member != value)
		{
			NetworkStateChanged();
			member = value;
		}
	}
	void MoveSpeedTowardsTarget(float step);
	// The calm or gust ending at the next event time gives way to the other.
	void RunWindEvent();
};

// Brings a direction in degrees into 0..359 through the 16-bit angle form.
int WindDirectionWrap(int direction);
// A yaw as whole degrees: truncated, out-of-range or undefined yaws taken
// modulo 360 first.
int WindDirectionFromYaw(float yaw);

// The library's current wind velocity, as the last wind think left it; the
// time is not needed for it.
void GetCurrentWindVelocity(float, Vector &velocity);
void ResetWindVelocity();
