// CLogicRelay ("logic_relay"): passes a "Trigger" on to its "OnTrigger"
// connections, then refuses further triggers until the last of them has been
// delivered (unless spawn flag 2 allows a fast retrigger).
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CLogicRelay : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicRelay, CLogicalEntity);
	DATADESC_DECLARE();

	// Spawn flags of "logic_relay".
	// Removes the relay after its first trigger.
	static constexpr int kRelayFlagFireOnce = 0x1;
	// Allows a fast retrigger: no wait for the refire.
	static constexpr int kRelayFlagFastRetrigger = 0x2;

	void InputTrigger(inputparams_t &params);
	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputEnableRefire(inputparams_t &params);
	void InputCancelPending(inputparams_t &params);

	COutputNoValue m_OnTrigger;
	bool m_bDisabled = false;
	bool m_bWaitForRefire = false;
};
