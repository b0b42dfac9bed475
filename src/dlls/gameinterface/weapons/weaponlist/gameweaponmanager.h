// CGameWeaponManager ("game_weapon_manager"): watches one weapon class and
// removes surplus dropped weapons of it, preferring ones no player sees.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CGameWeaponManager : public CBaseEntity
{
public:
	CLASS_ALIASES(CGameWeaponManager, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// Every 2 seconds: removes removable weapons beyond the allowed count.
	void Think() override;
	void InputSetMaxPieces(inputparams_t &params);

	string_t m_iszWeaponName;
	int m_iMaxPieces = 0;
};
