/*
 * Implements timers and stopwatches that store only the time they are due and compare it with
 * CurrentTime(). Setting or starting one writes m_next, and Expired reads it without changing
 * anything, so a timer stays expired until it is set again. The stopwatches add a running flag
 * that must also be set.
 */
#include "dlls/ai/ai_simtimer.h"

#include "dlls/entities/util/engineservices.h"
#include "qstdlib/random.h"

namespace
{
// A due time within this much of now counts as passed.
constexpr float kTimerTolerance = 0.001f;

bool TimePassed(float next)
{
	return CurrentTime() - next > -kTimerTolerance;
}

float RandomInterval(float minInterval, float maxInterval)
{
	return maxInterval == 0.0f ? minInterval : RandomFloat(minInterval, maxInterval);
}
} // namespace

DATADESC_BEGIN_ROOT(CSimpleSimTimer)
	DATADESC_MEMBER(m_next, FIELD_TIME),
DATADESC_END(CSimpleSimTimer)

DATADESC_BEGIN(CSimTimer)
	DATADESC_MEMBER(m_interval, FIELD_FLOAT),
DATADESC_END(CSimTimer)

DATADESC_BEGIN(CRandSimTimer)
	DATADESC_MEMBER(m_minInterval, FIELD_FLOAT),
	DATADESC_MEMBER(m_maxInterval, FIELD_FLOAT),
DATADESC_END(CRandSimTimer)

DATADESC_BEGIN(CStopwatchBase)
	DATADESC_MEMBER(m_fIsRunning, FIELD_BOOLEAN),
DATADESC_END(CStopwatchBase)

DATADESC_BEGIN(CStopwatch)
	DATADESC_MEMBER(m_interval, FIELD_FLOAT),
DATADESC_END(CStopwatch)

DATADESC_BEGIN(CRandStopwatch)
	DATADESC_MEMBER(m_minInterval, FIELD_FLOAT),
	DATADESC_MEMBER(m_maxInterval, FIELD_FLOAT),
DATADESC_END(CRandStopwatch)

void CSimpleSimTimer::Set(float interval)
{
	m_next = CurrentTime() + interval;
}

bool CSimpleSimTimer::Expired() const
{
	return TimePassed(m_next);
}

float CSimpleSimTimer::GetRemaining() const
{
	// Within the tolerance this can still be slightly above 0 while Expired is already true, so
	// test Expired and not a remainder of 0.
	const float remaining = m_next - CurrentTime();
	return remaining < 0.0f ? 0.0f : remaining;
}

void CSimTimer::Set(float interval, bool bStartExpired)
{
	m_interval = interval;
	m_next = bStartExpired ? -1.0f : CurrentTime() + interval;
}

void CRandSimTimer::SetRange(float minInterval, float maxInterval)
{
	m_minInterval = minInterval;
	m_maxInterval = maxInterval;
}

void CRandSimTimer::Reset()
{
	CSimpleSimTimer::Set(RandomInterval(m_minInterval, m_maxInterval));
}

bool CStopwatchBase::Expired() const
{
	// The flag is needed because m_next starts at -1, which already counts as passed. Expired is
	// not virtual, so a call through a CSimpleSimTimer reference leaves the flag out.
	return m_fIsRunning && TimePassed(m_next);
}

void CStopwatch::Start(float interval)
{
	m_interval = interval;
	m_fIsRunning = true;
	m_next = CurrentTime() + interval;
}

void CRandStopwatch::SetRange(float minInterval, float maxInterval)
{
	m_minInterval = minInterval;
	m_maxInterval = maxInterval;
}

void CRandStopwatch::Start(float minInterval, float maxInterval)
{
	m_fIsRunning = true;
	// The range given here is used once and not stored; Start() without arguments still uses the
	// range from the constructor or SetRange.
	m_next = CurrentTime() + RandomInterval(minInterval, maxInterval);
}
