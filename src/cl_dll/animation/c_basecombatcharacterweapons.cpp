// Which weapon a client combat character holds: switching to a weapon and
// whether it may be switched to (not by a player whose seat keeps his weapons
// away), as the local player's prediction asks, and which carried weapon is of
// a class.
#include "cl_dll/animation/c_basecombatcharacter.h"
#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/weapons/ammocounts.h"

#include <string>

bool C_BaseCombatCharacter::Weapon_CanSwitchTo(C_BaseCombatWeapon *pWeapon)
{
	if (IsPlayer() && !static_cast<C_BasePlayer *>(this)->UsingStandardWeaponsInVehicle())
		return false;
	if (!pWeapon->HasAnyAmmo())
	{
		const int ammoType = pWeapon->GetPrimaryAmmoType();
		if (ammoType == -1 || (!IsUnlimitedAmmo(ammoType) && GetAmmoCount(ammoType) == 0))
			return false;
	}
	if (!pWeapon->CanDeploy())
		return false;
	C_BaseCombatWeapon *pActive = ToBaseCombatWeapon(GetActiveWeapon());
	return !pActive || pActive->CanHolster();
}

bool C_BaseCombatCharacter::Weapon_Switch(C_BaseCombatWeapon *pWeapon, int)
{
	if (!pWeapon)
		return false;
	C_BaseCombatWeapon *pActive = ToBaseCombatWeapon(GetActiveWeapon());
	if (pWeapon == pActive)
		return !pWeapon->IsWeaponVisible() && pWeapon->Deploy();
	if (!Weapon_CanSwitchTo(pWeapon))
		return false;
	if (pActive && !pActive->Holster(pWeapon))
		return false;
	m_hActiveWeapon = pWeapon;
	return pWeapon->Deploy();
}

C_BaseCombatWeapon *C_BaseCombatCharacter::Weapon_OwnsThisType(const char *pszClassName, int subType) const
{
	// Every entity writes its class name into one buffer, which the name asked
	// for may be: it is kept apart before the weapons are asked theirs.
	const std::string wanted = pszClassName ? pszClassName : "";
	for (int slot = 0; slot < MAX_COMBAT_WEAPONS; ++slot)
	{
		C_BaseCombatWeapon *pWeapon = ToBaseCombatWeapon(GetWeapon(slot));
		if (pWeapon && wanted == pWeapon->GetClassname() && pWeapon->GetSubType() == subType)
			return pWeapon;
	}
	return nullptr;
}
