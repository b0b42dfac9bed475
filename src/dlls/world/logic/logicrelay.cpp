/*
 * Forwards a trigger to the connected outputs and then blocks itself until a delayed input of its
 * own lifts the block. Two separate flags can refuse a trigger: m_bDisabled, set by key or input,
 * and m_bWaitForRefire, set here after firing. Enable therefore does not end a wait, and
 * EnableRefire does not enable a disabled relay.
 */
#include "dlls/world/logic/logicrelay.h"

#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

namespace
{
// Places the re-enable after the last delivered output even when their times are equal.
constexpr float RELAY_REFIRE_MARGIN = 0.001f;
} // namespace

ENTITY_FACTORY(logic_relay, CLogicRelay);

DATADESC_BEGIN(CLogicRelay)
	DATADESC_OUTPUT(m_OnTrigger, "OnTrigger"),
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_MEMBER(m_bWaitForRefire, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Trigger", InputTrigger),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableRefire", InputEnableRefire),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "CancelPending", InputCancelPending),
DATADESC_END(CLogicRelay)

void CLogicRelay::InputTrigger(inputparams_t &params)
{
	if (m_bDisabled || m_bWaitForRefire)
		return;
	m_OnTrigger.FireOutput(params.pActivator, this);
	if (HasSpawnFlags(kRelayFlagFireOnce))
	{
		UTIL_Remove(this);
		return;
	}
	if (HasSpawnFlags(kRelayFlagFastRetrigger))
		return;
	m_bWaitForRefire = true;
	// With a longest output delay of 2 seconds, the relay accepts triggers again after 2.001
	// seconds.
	g_InputEventQueue.AddEventEntity(this, "EnableRefire", m_OnTrigger.LongestDelay() + RELAY_REFIRE_MARGIN, this,
									 this);
}

void CLogicRelay::InputEnable(inputparams_t &)
{
	m_bDisabled = false;
}

void CLogicRelay::InputDisable(inputparams_t &)
{
	m_bDisabled = true;
}

void CLogicRelay::InputToggle(inputparams_t &)
{
	m_bDisabled = !m_bDisabled;
}

void CLogicRelay::InputEnableRefire(inputparams_t &)
{
	m_bWaitForRefire = false;
}

void CLogicRelay::InputCancelPending(inputparams_t &)
{
	g_InputEventQueue.CancelFromCaller(this);
	// The queued EnableRefire has this relay as its caller and is cancelled too, so the wait has
	// to be ended here or the relay would stay blocked.
	m_bWaitForRefire = false;
}
