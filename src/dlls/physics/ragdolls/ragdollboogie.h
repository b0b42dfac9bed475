// CRagdollBoogie ("env_ragdoll_boogie"): shakes a ragdoll prop with random
// forces for a while (a dance), optionally with electric arcs on its hitboxes.
// A first form: nothing dances yet, and Create makes none.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CRagdollBoogie : public CBaseEntity
{
public:
	CLASS_ALIASES(CRagdollBoogie, CBaseEntity);

	// Spawn flags.
	static constexpr int SF_RAGDOLL_BOOGIE_ELECTRICAL = 0x10000;
	static constexpr int SF_RAGDOLL_BOOGIE_ELECTRICAL_NARROW_BEAM = 0x20000;

	// A dance of the magnitude on the ragdoll prop from the start time for the
	// length (0: until the ragdoll goes); none for other targets.
	static CRagdollBoogie *Create(CBaseEntity *pTarget, float magnitude, float startTime, float length,
								  int spawnFlags);
};
