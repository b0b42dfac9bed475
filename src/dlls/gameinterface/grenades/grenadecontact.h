// CBaseGrenadeContact ("npc_contactgrenade"): explodes on touching anything
// solid, warning the AI as it flies.
#pragma once

#include "dlls/gameinterface/grenades/basegrenade.h"

class CBaseGrenadeContact : public CBaseGrenade
{
public:
	CLASS_ALIASES(CBaseGrenadeContact, CBaseGrenade);

	void Spawn() override;
};
