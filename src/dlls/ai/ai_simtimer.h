// Timers and stopwatches of simulated time that NPCs and their components
// keep: each compares against the server's clock, so it stops while the game
// is paused and is saved with its owner as times. A time due within a
// thousandth of a second counts as passed.
#pragma once

#include "game_shared/datadesc/datadesc.h"

// A next time; -1 (the start) means already expired.
class CSimpleSimTimer
{
public:
	CLASS_ALIASES_ROOT(CSimpleSimTimer);
	DATADESC_DECLARE();

	CSimpleSimTimer() = default;
	virtual ~CSimpleSimTimer() = default;

	void Force() { m_next = -1.0f; }
	void Set(float interval);
	bool Expired() const;
	// Seconds left; 0 once passed.
	float GetRemaining() const;
	float GetNext() const { return m_next; }

protected:
	float m_next = -1.0f;
};

// A timer with its interval kept, set again with it.
class CSimTimer : public CSimpleSimTimer
{
public:
	CLASS_ALIASES(CSimTimer, CSimpleSimTimer);
	DATADESC_DECLARE();

	explicit CSimTimer(float interval = 0.0f, bool bStartExpired = true) { Set(interval, bStartExpired); }

	void Set(float interval, bool bStartExpired);
	// Starts the kept interval again.
	void Reset() { CSimpleSimTimer::Set(m_interval); }
	float GetInterval() const { return m_interval; }

private:
	float m_interval = 0.0f;
};

// A timer set to a random interval within its range.
class CRandSimTimer : public CSimpleSimTimer
{
public:
	CLASS_ALIASES(CRandSimTimer, CSimpleSimTimer);
	DATADESC_DECLARE();

	CRandSimTimer(float minInterval = 0.0f, float maxInterval = 0.0f)
		: m_minInterval(minInterval), m_maxInterval(maxInterval)
	{
	}

	void SetRange(float minInterval, float maxInterval);
	// Runs a random interval of the range (its minimum when the maximum is 0).
	void Reset();
	float GetMinInterval() const { return m_minInterval; }
	float GetMaxInterval() const { return m_maxInterval; }

private:
	float m_minInterval;
	float m_maxInterval;
};

// A timer that can be stopped; one not running never expires.
class CStopwatchBase : public CSimpleSimTimer
{
public:
	CLASS_ALIASES(CStopwatchBase, CSimpleSimTimer);
	DATADESC_DECLARE();

	bool IsRunning() const { return m_fIsRunning; }
	void Stop() { m_fIsRunning = false; }
	bool Expired() const;

protected:
	bool m_fIsRunning = false;
};

// A stopwatch started for a fixed interval.
class CStopwatch : public CStopwatchBase
{
public:
	CLASS_ALIASES(CStopwatch, CStopwatchBase);
	DATADESC_DECLARE();

	explicit CStopwatch(float interval = 0.0f) : m_interval(interval) {}

	void Start(float interval);
	void Start() { Start(m_interval); }
	void SetInterval(float interval) { m_interval = interval; }
	float GetInterval() const { return m_interval; }

private:
	float m_interval;
};

// A stopwatch started for a random interval within its range.
class CRandStopwatch : public CStopwatchBase
{
public:
	CLASS_ALIASES(CRandStopwatch, CStopwatchBase);
	DATADESC_DECLARE();

	CRandStopwatch(float minInterval = 0.0f, float maxInterval = 0.0f)
		: m_minInterval(minInterval), m_maxInterval(maxInterval)
	{
	}

	void SetRange(float minInterval, float maxInterval);
	// Runs a random interval of [min, max] (min itself when max is 0).
	void Start(float minInterval, float maxInterval);
	void Start() { Start(m_minInterval, m_maxInterval); }
	float GetMinInterval() const { return m_minInterval; }
	float GetMaxInterval() const { return m_maxInterval; }

private:
	float m_minInterval;
	float m_maxInterval;
};
