#include "dlls/physics/ragdolls/ragdollboogie.h"

CRagdollBoogie *CRagdollBoogie::Create(CBaseEntity *, float, float, float, int)
{
	return nullptr;
}
