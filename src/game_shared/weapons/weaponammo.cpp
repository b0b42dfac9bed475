// What a weapon tells of its ammunition: clips, its owner's reserve and
// whether it may be selected.
#include "game_shared/weapons/weaponaccess.h"

// Answers whether a weapon can still fire or be chosen, from its clips, ammunition types and
// owner's reserve. GetOwner finds the holder, null when the handle's entity is no combat
// character, and the other checks build on it.
CBaseCombatCharacter *CBaseCombatWeapon::GetOwner() const
{
	return dynamic_cast<CBaseCombatCharacter *>(m_hOwner.Get());
}

bool CBaseCombatWeapon::HasPrimaryAmmo()
{
	if (UsesClipsForAmmo1() && m_iClip1 >= 1)
		return true;
	if (CBaseCombatCharacter *pOwner = GetOwner())
		return pOwner->GetAmmoCount(m_iPrimaryAmmoType) >= 1;
	// Without an owner, the weapon's own count stands in for the reserve.
	return m_iPrimaryAmmoCount >= 1;
}

bool CBaseCombatWeapon::HasSecondaryAmmo()
{
	if (UsesClipsForAmmo2() && m_iClip2 > 0)
		return true;
	if (CBaseCombatCharacter *pOwner = GetOwner())
		return pOwner->GetAmmoCount(m_iSecondaryAmmoType) > 0;
	return false;
}

bool CBaseCombatWeapon::HasAnyAmmo()
{
	// Type -1 in both slots means a weapon that needs no ammunition, so it always counts as
	// supplied.
	if (m_iPrimaryAmmoType == -1 && m_iSecondaryAmmoType == -1)
		return true;
	return HasPrimaryAmmo() || HasSecondaryAmmo();
}

bool CBaseCombatWeapon::HasAmmo()
{
	if ((m_iPrimaryAmmoType == -1 && m_iSecondaryAmmoType == -1) || (GetWeaponFlags() & ITEM_FLAG_SELECTONEMPTY))
		return true;
	CBaseCombatCharacter *pOwner = GetOwner();
	if (!pOwner || !pOwner->IsPlayer())
		return false;
	return m_iClip1 >= 1 || pOwner->GetAmmoCount(m_iPrimaryAmmoType) > 0 || m_iClip2 > 0 ||
		   pOwner->GetAmmoCount(m_iSecondaryAmmoType) > 0;
}

bool CBaseCombatWeapon::CanBeSelected()
{
	return VisibleInWeaponSelection() && HasAmmo();
}
