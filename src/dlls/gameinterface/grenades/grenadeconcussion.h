// CBaseGrenadeConcussion ("npc_concussiongrenade"): a glowing grenade that
// sparkles as it falls and explodes on touching anything.
#pragma once

#include "dlls/gameinterface/grenades/basegrenade.h"

class CBaseGrenadeConcussion : public CBaseGrenade
{
public:
	CLASS_ALIASES(CBaseGrenadeConcussion, CBaseGrenade);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;

	void FallThink();
	void ExplodeConcussion(CBaseEntity *pOther);
};
