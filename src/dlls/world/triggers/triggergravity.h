// CTriggerGravity ("trigger_gravity"): gives every player who touches it the
// trigger's gravity factor; leaving keeps it.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

class CTriggerGravity : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerGravity, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void GravityTouch(CBaseEntity *pOther);
};
