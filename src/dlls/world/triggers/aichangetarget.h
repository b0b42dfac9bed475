// CAI_ChangeTarget ("ai_changetarget"): on "Activate", gives every entity its
// own target names a new target; NPCs among them also drop their goal entity.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CAI_ChangeTarget : public CBaseEntity
{
public:
	CLASS_ALIASES(CAI_ChangeTarget, CBaseEntity);
	DATADESC_DECLARE();

	int ObjectCaps() override { return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS; }
	void InputActivate(inputparams_t &params);

	string_t m_iszNewTarget;
};
