// C_BaseQDCombatWeapon: the client's mirror of the game's own base weapon
// (network class "CBaseQDCombatWeapon", map name "baseqdcombatweapon"), the
// class the game's weapon script names. It reads that script as the server
// does, and its frames run inside the local player's prediction.
#pragma once

#include "cl_dll/animation/c_basecombatweapon.h"

class C_BaseQDCombatWeapon : public C_BaseCombatWeapon
{
public:
	CLASS_ALIASES(C_BaseQDCombatWeapon, C_BaseCombatWeapon);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	// The receive table "DT_BaseQDCombatWeapon".
	static RecvPropTable *GetRecvTable();

	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BaseQDCombatWeapon"; }
	bool IsPredicted() const override { return true; }
};
