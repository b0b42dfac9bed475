// The rules' answer whether a character takes a new weapon in hand.
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"

bool CGameRules::ShouldSwitchWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon)
{
	return pCharacter && pWeapon && !pCharacter->GetActiveWeapon();
}
