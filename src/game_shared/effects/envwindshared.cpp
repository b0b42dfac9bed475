#include "game_shared/effects/envwindshared.h"

#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr float WIND_DEGREES_TO_ANGLE16 = 65536.0f / 360.0f;
constexpr float WIND_ANGLE16_TO_DEGREES = 360.0f / 65536.0f;
constexpr float WIND_ANGLE_VARIATION = 10.0f;
constexpr float WIND_SPEED_VARIATION = 0.2f;
constexpr int WIND_MAX_DIR_CHANGE = 360;

Vector &CurrentWindVelocity()
{
	static Vector s_vecWindVelocity(0.0f, 0.0f, 0.0f);
	return s_vecWindVelocity;
}
} // namespace

DATADESC_BEGIN_ROOT(CEnvWindShared)
	DATADESC_KEY(m_iMinWind, FIELD_INTEGER, "minwind"),
	DATADESC_KEY(m_iMaxWind, FIELD_INTEGER, "maxwind"),
	DATADESC_KEY(m_iMinGust, FIELD_INTEGER, "mingust"),
	DATADESC_KEY(m_iMaxGust, FIELD_INTEGER, "maxgust"),
	DATADESC_KEY(m_flMinGustDelay, FIELD_FLOAT, "mingustdelay"),
	DATADESC_KEY(m_flMaxGustDelay, FIELD_FLOAT, "maxgustdelay"),
	DATADESC_KEY(m_iGustDirChange, FIELD_INTEGER, "gustdirchange"),
	DATADESC_MEMBER(m_iWindDir, FIELD_INTEGER),
	DATADESC_MEMBER(m_flWindSpeed, FIELD_FLOAT),
	// What the simulation was started from, which a restored wind starts
	// again from. The start time goes as it is: the spawn's tick length, not a
	// reading of the clock. A save without them starts from zeroes.
	DATADESC_MEMBER(m_flStartTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_iWindSeed, FIELD_INTEGER),
	DATADESC_MEMBER(m_iInitialWindDir, FIELD_INTEGER),
	DATADESC_MEMBER(m_flInitialWindSpeed, FIELD_FLOAT),
DATADESC_END(CEnvWindShared)

int WindDirectionWrap(int direction)
{
	// Whole turns go first, so that the conversion stays within an int.
	const int angle16 = static_cast<int>(static_cast<float>(direction % 360) * WIND_DEGREES_TO_ANGLE16) & 0xFFFF;
	// Rounded back, so every whole degree comes back as itself (modulo 360).
	return static_cast<int>(std::lround(static_cast<float>(angle16) * WIND_ANGLE16_TO_DEGREES)) % 360;
}

int WindDirectionFromYaw(float yaw)
{
	if (!std::isfinite(yaw))
		return 0;
	if (yaw >= 360.0f || yaw <= -360.0f)
		yaw = std::fmod(yaw, 360.0f);
	return static_cast<int>(yaw);
}

void CEnvWindShared::Init(int, int seed, float startTime, int initialWindDir, float initialWindSpeed)
{
	m_flAngleVariation = 1.0f;
	m_flSpeedVariation = 1.0f;
	m_flVariationTime = startTime;
	m_flLastTime = startTime;
	m_flNextEventTime = startTime;
	SetNetworked(m_flStartTime, startTime);
	SetNetworked(m_iWindSeed, seed);
	m_WindStream.SetSeed(seed);
	m_VariationStream.SetSeed(seed);
	SetNetworked(m_iInitialWindDir, initialWindDir);
	SetNetworked(m_flInitialWindSpeed, initialWindSpeed);
	m_iWindDir = initialWindDir;
	m_flWindSpeed = initialWindSpeed;
	m_flTargetSpeed = initialWindSpeed;
	m_bInGust = true;
}

void CEnvWindShared::ClampKeys()
{
	SetNetworked(m_flMinGustDelay, m_flMinGustDelay > 0.0f ? m_flMinGustDelay : 0.0f);
	SetNetworked(m_flMaxGustDelay, m_flMaxGustDelay > 0.0f ? m_flMaxGustDelay : 0.0f);
	SetNetworked(m_iGustDirChange, std::clamp(m_iGustDirChange, 0, WIND_MAX_DIR_CHANGE));
}

void CEnvWindShared::UpdateWindVariation(float time)
{
	while (time >= m_flVariationTime)
	{
		m_flAngleVariation = m_VariationStream.RandomFloat(-WIND_ANGLE_VARIATION, WIND_ANGLE_VARIATION);
		m_flSpeedVariation = 1.0f + m_VariationStream.RandomFloat(-WIND_SPEED_VARIATION, WIND_SPEED_VARIATION);
		// Far enough from 0 (or at an infinite start) a float no longer
		// moves by a step: the grid ends there, one sample a think.
		const float next = m_flVariationTime + VARIATION_INTERVAL;
		if (next == m_flVariationTime)
			break;
		m_flVariationTime = next;
	}
}

void CEnvWindShared::MoveSpeedTowardsTarget(float step)
{
	if (m_flTargetSpeed > m_flWindSpeed)
		m_flWindSpeed = std::min(m_flWindSpeed + step * SPEED_RISE_PER_SECOND, m_flTargetSpeed);
	else if (m_flTargetSpeed < m_flWindSpeed)
		m_flWindSpeed = std::max(m_flWindSpeed - step * SPEED_FALL_PER_SECOND, m_flTargetSpeed);
}

void CEnvWindShared::RunWindEvent()
{
	m_flLastTime = m_flNextEventTime;
	if (m_bInGust)
	{
		m_flTargetSpeed = static_cast<float>(m_WindStream.RandomInt(m_iMinWind, m_iMaxWind));
		m_bInGust = false;
		m_flNextEventTime += m_WindStream.RandomFloat(0.0f, m_flMaxGustDelay) + m_flMinGustDelay;
		return;
	}
	m_flTargetSpeed = static_cast<float>(m_WindStream.RandomInt(m_iMinGust, m_iMaxGust));
	const int bound = std::max(m_iGustDirChange, -INT_MAX);
	const int change = m_WindStream.RandomInt(-bound, bound);
	m_bInGust = true;
	m_iWindDir = WindDirectionWrap(static_cast<int>((static_cast<long long>(m_iWindDir) + change) % 360));
	m_flNextEventTime += GUST_DURATION;
}

float CEnvWindShared::WindThink(float time)
{
	UpdateWindVariation(time);
	for (;;)
	{
		const float span = m_flNextEventTime - m_flLastTime;
		const float dt = time - m_flLastTime;
		const bool bCrossed = dt > span;
		MoveSpeedTowardsTarget(std::min(dt, span));
		if (!bCrossed)
			break;
		RunWindEvent();
		// A gust always takes time; one that takes none is a float too far
		// out to hold it, and no later event would be reached either.
		if (m_bInGust && m_flNextEventTime == m_flLastTime)
			break;
	}
	m_flLastTime = time;
	Vector forward;
	AnglesToForward(QAngle(0.0f, static_cast<float>(m_iWindDir) + m_flAngleVariation, 0.0f), forward);
	CurrentWindVelocity() = forward * (m_flWindSpeed * m_flSpeedVariation);
	return THINK_INTERVAL;
}

void GetCurrentWindVelocity(float, Vector &velocity)
{
	velocity = CurrentWindVelocity();
}

void ResetWindVelocity()
{
	CurrentWindVelocity() = Vector(0.0f, 0.0f, 0.0f);
}
