// CSprayCan ("spraycan"): the short-lived entity a player's spray impulse makes.
// It hovers above the player, hisses, paints the player's decal where its
// forward line meets a surface within 128 units, and removes itself.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CBasePlayer;

class CSprayCan : public CBaseEntity
{
public:
	CLASS_ALIASES(CSprayCan, CBaseEntity);
	DATADESC_DECLARE();

	void Precache() override;
	// Never saved: it lives for one think.
	int ObjectCaps() override { return FCAP_NOT_SAVED; }
	// Places the can over the owner's centre with its eye angles and paints at once.
	void Start(CBasePlayer *pOwner);
	void SprayThink();
};
