// CBaseQDCombatWeapon ("baseqdcombatweapon"): the game's own base of its
// weapons, the class the game's weapon script names. It is sent as its own
// network class, so that the client mirrors it with the game's client weapon,
// and it is predicted: its owner's client runs its frames too.
#pragma once

#include "dlls/gameinterface/weapons/basecombatweapon.h"

class CBaseQDCombatWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CBaseQDCombatWeapon, CBaseCombatWeapon);
	SERVER_NETCLASS_DECLARE();

	bool IsPredicted() const override { return true; }
};
