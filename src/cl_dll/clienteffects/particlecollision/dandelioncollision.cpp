/*
 * Moves dandelion seeds through a wind that is blended from two vectors, one for low and one for
 * high seeds. UpdateWind changes these two vectors for the whole field, and MoveParticle then
 * blends them for each seed, so the update belongs before the moves of a simulation step. The step
 * is traced straight against the world; the planes inherited from the base class are not
 * consulted. Because the gust clock is static, a gust in one field restarts the wait of all
 * others.
 */
#include "cl_dll/clienteffects/particlecollision/dandelioncollision.h"

#include "interfaces/contents.h"
#include "qstdlib/random.h"

#include <algorithm>

namespace
{
constexpr float SEED_GRAVITY = 0.5f;
// The random scale of the wind's push on one move.
constexpr float WIND_PUSH_SCALE = 10.0f;
// The wind's drift on each update.
constexpr float WIND_DRIFT = 1.0f;
// A bouncing seed keeps this fraction of its reflected speed.
constexpr float BOUNCE_KEPT = 0.1f;

Vector RandomWindVector(float flMin, float flMax)
{
	// Drawn into locals because the order in which function arguments are evaluated is
	// unspecified; this way x, y and z use the random stream in a fixed order.
	const float x = RandomFloat(flMin, flMax);
	const float y = RandomFloat(flMin, flMax);
	const float z = RandomFloat(flMin, flMax);
	return Vector(x, y, z);
}

void LimitLength(Vector &wind, float flMaxLength)
{
	const float length = wind.Length();
	if (length > flMaxLength)
		wind *= flMaxLength / length;
}
} // namespace

float CDandelionCollision::s_flGustClock = 0.0f;
float CDandelionCollision::s_flGreatestSeedHeight = 0.0f;

CDandelionCollision::CDandelionCollision()
{
	m_flGravity = SEED_GRAVITY;
	m_flNextGustTime = RandomFloat(static_cast<float>(m_nGustMin), static_cast<float>(m_nGustMax));
	m_vecCurrentWind = RandomWindVector(-100.0f, 100.0f);
	m_vecWindLow = RandomWindVector(-10.0f, 10.0f);
	m_vecWindHigh = RandomWindVector(-10.0f, 10.0f);
	// The high wind starts without a downward part, though later drift can give it one.
	m_vecWindHigh.z = std::max(m_vecWindHigh.z, 0.0f);
}

void CDandelionCollision::UpdateWind(float dt)
{
	m_vecWindLow += RandomWindVector(-WIND_DRIFT, WIND_DRIFT);
	m_vecWindHigh += RandomWindVector(-WIND_DRIFT, WIND_DRIFT);
	const float gustMin = static_cast<float>(m_nGustMin);
	const float gustMax = static_cast<float>(m_nGustMax);
	// The next time is drawn from -10 to 10 by default, so a negative draw makes a gust due on the
	// very next update.
	if (s_flGustClock > m_flNextGustTime)
	{
		m_vecWindLow += RandomWindVector(gustMin, gustMax);
		m_vecWindHigh += RandomWindVector(gustMin, gustMax);
		m_flNextGustTime = RandomFloat(gustMin, gustMax);
		s_flGustClock = 0.0f;
	}
	LimitLength(m_vecWindLow, static_cast<float>(m_nMaxWindSpeed));
	LimitLength(m_vecWindHigh, static_cast<float>(m_nMaxWindSpeed));
	s_flGustClock += dt;
}

bool CDandelionCollision::MoveParticle(Vector &position, Vector &velocity, float *pAngularSpeed, float dt,
									   traceresult_t &trace)
{
	if (velocity == Vector(0.0f, 0.0f, 0.0f))
		return false;
	s_flGreatestSeedHeight = std::max(s_flGreatestSeedHeight, position.z);
	// The guard avoids dividing by 0. A seed at z 50 under a greatest height of 200 gets 0.25, a
	// quarter of the way from low to high wind.
	const float height = s_flGreatestSeedHeight == 0.0f ? 0.0f : position.z / s_flGreatestSeedHeight;
	m_vecCurrentWind = m_vecWindLow + (m_vecWindHigh - m_vecWindLow) * height;
	// The factor may be negative, so a seed can also be pushed against the wind.
	const float push = RandomFloat(-WIND_PUSH_SCALE, WIND_PUSH_SCALE);
	velocity += m_vecCurrentWind * (push * dt);
	velocity.z -= dt * m_flGravity;
	if (!StepToWorldHit(position, velocity, dt, CONTENTS_SOLID, trace))
		return false;
	const Vector &normal = trace.m_Plane.m_vecNormal;
	// A seed falling at 100 onto level ground leaves it rising at 10.
	velocity = (velocity - normal * (2.0f * DotProduct(velocity, normal))) * BOUNCE_KEPT;
	if (pAngularSpeed)
		*pAngularSpeed = 0.0f;
	return true;
}
