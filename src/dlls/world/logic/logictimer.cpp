/*
 * Fires outputs repeatedly by setting its own next think after each firing. Spawn settles the
 * interval and the enabled state, Arm schedules the think, and FireTimer sends the output and arms
 * again, whether it was reached from Think or from the FireTimer input. Both helpers do nothing
 * while m_iDisabled is set, so enabling has to clear it before arming.
 */
#include "dlls/world/logic/logictimer.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "qstdlib/random.h"

namespace
{
// The shortest interval: a timer fires at most once a frame.
constexpr float TIMER_MIN_REFIRE_TIME = 0.01f;
} // namespace

ENTITY_FACTORY(logic_timer, CTimerEntity);

DATADESC_BEGIN(CTimerEntity)
	DATADESC_OUTPUT(m_OnTimer, "OnTimer"),
	DATADESC_OUTPUT(m_OnTimerHigh, "OnTimerHigh"),
	DATADESC_OUTPUT(m_OnTimerLow, "OnTimerLow"),
	DATADESC_KEY(m_iDisabled, FIELD_INTEGER, "StartDisabled"),
	DATADESC_KEY(m_flRefireTime, FIELD_FLOAT, "RefireTime"),
	DATADESC_MEMBER(m_bUpDownState, FIELD_BOOLEAN),
	DATADESC_INPUT_MEMBER(m_iUseRandomTime, FIELD_INTEGER, "UseRandomTime"),
	DATADESC_INPUT_MEMBER(m_flLowerRandomBound, FIELD_FLOAT, "LowerRandomBound"),
	DATADESC_INPUT_MEMBER(m_flUpperRandomBound, FIELD_FLOAT, "UpperRandomBound"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "RefireTime", InputRefireTime),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "FireTimer", InputFireTimer),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CTimerEntity)

void CTimerEntity::Spawn()
{
	// A fixed interval of 0 becomes 0.01 here. Random mode skips this, as Arm overwrites the
	// interval with a drawn one.
	if (!m_iUseRandomTime && m_flRefireTime < TIMER_MIN_REFIRE_TIME)
		m_flRefireTime = TIMER_MIN_REFIRE_TIME;
	if (!m_iDisabled && (m_flRefireTime > 0.0f || m_iUseRandomTime))
	{
		m_iDisabled = 0;
		Arm();
	}
	else
	{
		m_iDisabled = 1;
	}
}

void CTimerEntity::Arm()
{
	if (m_iDisabled)
		return;
	// A new interval is drawn at each arming, so in random mode a value set through the RefireTime
	// input is replaced at once.
	if (m_iUseRandomTime)
		m_flRefireTime = RandomFloat(m_flLowerRandomBound, m_flUpperRandomBound);
	SetNextThink(CurrentTime() + m_flRefireTime);
}

void CTimerEntity::FireTimer()
{
	if (m_iDisabled)
		return;
	if (HasSpawnFlags(kTimerFlagOscillator))
	{
		// The state starts false, so the first firing is OnTimerLow.
		if (m_bUpDownState)
			m_OnTimerHigh.FireOutput(this, this);
		else
			m_OnTimerLow.FireOutput(this, this);
		m_bUpDownState = !m_bUpDownState;
	}
	else
	{
		m_OnTimer.FireOutput(this, this);
	}
	// A firing by input restarts the interval too: with 5 seconds between firings, an input at
	// second 3 moves the next one from second 5 to second 8.
	Arm();
}

void CTimerEntity::Think()
{
	FireTimer();
}

void CTimerEntity::InputRefireTime(inputparams_t &params)
{
	float flRefireTime = params.value.Float();
	if (flRefireTime < TIMER_MIN_REFIRE_TIME)
		flRefireTime = TIMER_MIN_REFIRE_TIME;
	// Sending the current interval again returns before Arm, so it does not push back the pending
	// firing.
	if (flRefireTime == m_flRefireTime)
		return;
	m_flRefireTime = flRefireTime;
	Arm();
}

void CTimerEntity::InputFireTimer(inputparams_t &)
{
	FireTimer();
}

void CTimerEntity::InputEnable(inputparams_t &)
{
	m_iDisabled = 0;
	// Enabling starts a whole new interval, even if the timer was already running.
	Arm();
}

void CTimerEntity::InputDisable(inputparams_t &)
{
	m_iDisabled = 1;
	SetNextThink(NEVER_THINK_TIME);
}

void CTimerEntity::InputToggle(inputparams_t &params)
{
	if (m_iDisabled)
		InputEnable(params);
	else
		InputDisable(params);
}
