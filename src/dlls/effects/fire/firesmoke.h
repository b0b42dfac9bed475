// CFireSmoke ("_firesmoke"): the look of a natural fire, a child of its
// "env_fire" that sends the scale, flags and flame sprite to the client.
#pragma once

#include "dlls/effects/fire/basefire.h"
#include "dlls/entities/network/serverclasslist.h"

class CFireSmoke : public CBaseFire
{
public:
	CLASS_ALIASES(CFireSmoke, CBaseFire);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr const char *FLAME_SPRITE = "sprites/fire1.qmt";

	CFireSmoke();
	void Precache() override;
	void Spawn() override;

	int m_nFlameModelIndex = 0;
};
