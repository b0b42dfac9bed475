// The use helpers world entities share: whether a use switches a two-state
// entity, and the think that lets an entity toggle itself after spawning.
#include "dlls/entities/base/baseentity.h"

bool CBaseEntity::ShouldToggle(USE_TYPE useType, bool currentState)
{
	switch (useType)
	{
	case USE_OFF:
		return currentState;
	case USE_ON:
		return !currentState;
	case USE_SET:
	case USE_TOGGLE:
		return true;
	}
	return false;
}

void CBaseEntity::SUB_CallUseToggle()
{
	Use(this, this, USE_TOGGLE, 0.0f);
}
