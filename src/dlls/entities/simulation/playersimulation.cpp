#include "dlls/entities/simulation/playersimulation.h"

#include "dlls/entities/think/thinktick.h"

int Player_GetTickBase(const CBaseEntity *)
{
	return NEVER_THINK_TICK;
}

void Player_RemoveSimulatedEntity(CBaseEntity *, CBaseEntity *)
{
}
