// The use helpers world entities share: whether a use switches a two-state
// entity, and the think that lets an entity toggle itself after spawning.
#include "dlls/entities/base/baseentity.h"

bool CBaseEntity::ShouldToggle(UseMode_t useType, bool currentState)
{
	switch (useType)
	{
	case USEMODE_SWITCH_OFF:
		return currentState;
	case USEMODE_SWITCH_ON:
		return !currentState;
	case USEMODE_SET:
	case USEMODE_TOGGLE:
		return true;
	}
	return false;
}

void CBaseEntity::SUB_CallUseToggle()
{
	Use(this, this, USEMODE_TOGGLE, 0.0f);
}
