// CGib ("gib"): a body piece thrown out of a victim. This first form flies under
// gravity and bounces, and once it lies still it stays for its life time and is
// removed; it takes no physics object, leaves no blood decals or debris sounds
// and cannot be picked up yet.
#pragma once

#include "dlls/entities/animation/baseanimating.h"

class CGib : public CBaseAnimating
{
public:
	CLASS_ALIASES(CGib, CBaseAnimating);
	DATADESC_DECLARE();

	enum
	{
		GIB_HUMAN = 0,
		GIB_ALIEN = 1,
	};

	// Never saved: gibs do not outlive the level they were thrown in.
	int ObjectCaps() override { return FCAP_NOT_SAVED; }

	// A bouncing gib of the model, checked for landing 4 seconds on.
	void Spawn(const char *pszModelName);
	// Places the gib in the victim's box and throws it away from the last attack,
	// faster the further below zero the victim's health went.
	void InitGib(CBaseEntity *pVictim, float minSpeed, float maxSpeed);
	// Caps the speed at 1500 units a second.
	void LimitVelocity();
	// Removes a gib outside the world; once it lies still, removes it after its life time.
	void WaitTillLand();

	// Count random pieces of the kind (human or alien) at 300..400 units a second.
	static void SpawnRandomGibs(CBaseEntity *pVictim, int count, int kind);

	float m_lifeTime = 0.0f;
	int m_bloodColor = -1;
};
