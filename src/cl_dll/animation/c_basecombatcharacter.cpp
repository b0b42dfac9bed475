/*
 * Finds a carried weapon by slot, and an attachment's place on the weapon in hand.
 */
#include "cl_dll/animation/c_basecombatcharacter.h"

C_BaseEntity *C_BaseCombatCharacter::GetWeapon(int slot) const
{
	if (slot < 0 || slot >= MAX_COMBAT_WEAPONS)
		return nullptr;
	return m_hMyWeapons[slot].Get();
}

bool C_BaseCombatCharacter::GetActiveWeaponAttachment(int attachment, Vector &origin, QAngle &angles)
{
	C_BaseEntity *pWeapon = GetActiveWeapon();
	if (!pWeapon)
		return false;
	// Filled locally first, so a failed lookup cannot disturb the caller's origin and angles.
	Vector weaponOrigin;
	QAngle weaponAngles;
	if (!pWeapon->GetAttachment(attachment, weaponOrigin, weaponAngles))
		return false;
	origin = weaponOrigin;
	angles = weaponAngles;
	return true;
}
