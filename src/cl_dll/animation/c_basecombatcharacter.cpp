#include "cl_dll/animation/c_basecombatcharacter.h"

#include "game_shared/ammodef.h"

#include <algorithm>

namespace
{
bool IsCombatAmmoIndex(int ammoIndex)
{
	return ammoIndex >= 0 && ammoIndex < MAX_COMBAT_AMMO_TYPES;
}

bool IsUnlimitedAmmo(int ammoIndex)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	return pAmmoDef && pAmmoDef->MaxCarry(ammoIndex) == AMMO_CARRY_UNLIMITED;
}

int CombatAmmoIndex(const char *pszAmmoName)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	return pAmmoDef && pszAmmoName ? pAmmoDef->Index(pszAmmoName) : -1;
}
} // namespace

C_BaseEntity *C_BaseCombatCharacter::GetWeapon(int slot) const
{
	if (slot < 0 || slot >= MAX_COMBAT_WEAPONS)
		return nullptr;
	return m_hMyWeapons[slot].Get();
}

int C_BaseCombatCharacter::GetAmmoCount(int ammoIndex) const
{
	if (!IsCombatAmmoIndex(ammoIndex))
		return 0;
	if (IsUnlimitedAmmo(ammoIndex))
		return AMMO_COUNT_UNLIMITED;
	return m_iAmmo[ammoIndex];
}

int C_BaseCombatCharacter::GetAmmoCount(const char *pszAmmoName) const
{
	return GetAmmoCount(CombatAmmoIndex(pszAmmoName));
}

void C_BaseCombatCharacter::RemoveAmmo(int count, int ammoIndex)
{
	if (count <= 0 || !IsCombatAmmoIndex(ammoIndex) || IsUnlimitedAmmo(ammoIndex))
		return;
	m_iAmmo[ammoIndex] = std::max(m_iAmmo[ammoIndex] - count, 0);
}

void C_BaseCombatCharacter::RemoveAmmo(int count, const char *pszAmmoName)
{
	RemoveAmmo(count, CombatAmmoIndex(pszAmmoName));
}

void C_BaseCombatCharacter::SetAmmo(int count, int ammoIndex)
{
	if (IsCombatAmmoIndex(ammoIndex))
		m_iAmmo[ammoIndex] = count;
}

void C_BaseCombatCharacter::RemoveAllAmmo()
{
	std::fill(std::begin(m_iAmmo), std::end(m_iAmmo), 0);
}

bool C_BaseCombatCharacter::GetActiveWeaponAttachment(int attachment, Vector &origin, QAngle &angles)
{
	C_BaseEntity *pWeapon = GetActiveWeapon();
	if (!pWeapon)
		return false;
	Vector weaponOrigin;
	QAngle weaponAngles;
	if (!pWeapon->GetAttachment(attachment, weaponOrigin, weaponAngles))
		return false;
	origin = weaponOrigin;
	angles = weaponAngles;
	return true;
}
