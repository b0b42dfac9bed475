// The heroine's body that stands in for the player while the player itself is
// not drawn: a passive character in the player character's model that blocks
// neither movement nor sight. The player creates, places and removes it; the
// player's precache precaches its class. The character base has no schedules,
// capabilities or relationships yet, so the body has only its place, size,
// health and blood.
#pragma once

#include "dlls/ai/ai_basenpc.h"

class CNPC_Tamsel : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CNPC_Tamsel, CAI_BaseNPC);
	DATADESC_DECLARE();

	// Never: the body collides with nothing.
	bool ShouldCollide(int collisionGroup, int contentsMask) const override;
	void Spawn() override;
	// Only the body's model, not what the character base precaches.
	void Precache() override;
};
