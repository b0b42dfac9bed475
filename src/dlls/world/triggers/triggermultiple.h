// CTriggerMultiple ("trigger_multiple"): fires "OnTrigger" when an admitted
// entity touches it, then waits "wait" seconds before it can fire again; a wait
// of -1 (always so for CTriggerOnce, "trigger_once") fires once and removes it.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

class CTriggerMultiple : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerMultiple, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void MultiTouch(CBaseEntity *pOther);
	void MultiWaitOver();
	void ActivateMultiTrigger(CBaseEntity *pActivator);

	COutputNoValue m_OnTrigger;
};

class CTriggerOnce : public CTriggerMultiple
{
public:
	CLASS_ALIASES(CTriggerOnce, CTriggerMultiple);

	void Spawn() override;
};
