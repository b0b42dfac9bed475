// The rules' answers about combat characters' ammunition.
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "game_shared/ammodef.h"

bool CGameRules::CanHaveAmmo(CBaseCombatCharacter *pCharacter, int ammoIndex)
{
	if (!pCharacter || ammoIndex < 0)
		return false;
	// Strictly below the limit: with a limit of 30, a count of 29 passes and 30 does not.
	return pCharacter->GetAmmoCount(ammoIndex) < GetGameAmmoDef()->MaxCarry(ammoIndex);
}

// Only turns the name into an index; the overload above does the checks.
bool CGameRules::CanHaveAmmo(CBaseCombatCharacter *pCharacter, const char *pszAmmoName)
{
	return CanHaveAmmo(pCharacter, GetGameAmmoDef()->Index(pszAmmoName));
}
