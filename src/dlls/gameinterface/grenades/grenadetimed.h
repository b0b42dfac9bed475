// CBaseGrenadeTimed ("npc_handgrenade"): bounces and tumbles until its
// detonation time, which its thrower sets.
#pragma once

#include "dlls/gameinterface/grenades/basegrenade.h"

class CBaseGrenadeTimed : public CBaseGrenade
{
public:
	CLASS_ALIASES(CBaseGrenadeTimed, CBaseGrenade);

	void Spawn() override;
};
