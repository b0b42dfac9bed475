// CBaseQDCombatWeapon ("baseqdcombatweapon"): the game's own base of its
// weapons. It adds nothing to the combat weapon yet; it is the class the
// game's weapon script names.
#pragma once

#include "dlls/gameinterface/weapons/basecombatweapon.h"

class CBaseQDCombatWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CBaseQDCombatWeapon, CBaseCombatWeapon);
};
