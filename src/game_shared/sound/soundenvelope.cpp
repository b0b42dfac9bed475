/*
 * Steps one value toward a target at a rate derived from distance and time. ShouldUpdate comes
 * before Update, as asking it uses up the flag that marks a change taken at once.
 */
#include "game_shared/sound/soundenvelope.h"

#include "ostrum1/mathlib/anglearithmetic.h"

#include <algorithm>
#include <cmath>

namespace
{
// The slowest a value moves toward its target, per second.
constexpr float MIN_RATE = 0.1f;
} // namespace

DATADESC_BEGIN_ROOT(CSoundEnvelope)
	DATADESC_MEMBER(m_current, FIELD_FLOAT),
	DATADESC_MEMBER(m_target, FIELD_FLOAT),
	DATADESC_MEMBER(m_rate, FIELD_FLOAT),
	DATADESC_MEMBER(m_forceupdate, FIELD_BOOLEAN),
DATADESC_END(CSoundEnvelope)

void CSoundEnvelope::SetTarget(float target, float seconds)
{
	if (target != m_current && seconds > 0.0f)
	{
		m_target = target;
		// From 0 to 1 in 20 seconds would be 0.05 a second; the floor of 0.1 makes it arrive after
		// 10.
		m_rate = std::max(std::fabs(target - m_current) / seconds, MIN_RATE);
		return;
	}
	// Taking the value already held, with nothing left to move, raises no update.
	if (target != m_current || target != m_target)
		m_forceupdate = true;
	m_target = m_current = target;
	m_rate = 0.0f;
}

void CSoundEnvelope::SetValue(float value)
{
	if (value != m_target)
		m_forceupdate = true;
	m_target = m_current = value;
	m_rate = 0.0f;
}

bool CSoundEnvelope::ShouldUpdate()
{
	if (m_forceupdate)
	{
		m_forceupdate = false;
		return true;
	}
	return m_current != m_target;
}

void CSoundEnvelope::Update(float seconds)
{
	m_current = ApproachValue(m_target, m_current, m_rate * seconds);
}

bool CSoundEnvelope::IsValid() const
{
	return std::isfinite(m_current) && std::isfinite(m_target) && std::isfinite(m_rate) && m_rate >= 0.0f;
}
