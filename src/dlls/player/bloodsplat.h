// CBloodSplat ("bloodsplat"): the short-lived entity of the blood debug impulse.
// A tenth of a second after it starts above the player it places red blood
// where its forward line meets a surface within 128 units, and removes itself.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CBasePlayer;

class CBloodSplat : public CBaseEntity
{
public:
	CLASS_ALIASES(CBloodSplat, CBaseEntity);
	DATADESC_DECLARE();

	// Places the splat over the owner's centre with its angles.
	void Start(CBasePlayer *pOwner);
	void SplatThink();
};
