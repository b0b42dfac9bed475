// How both libraries set a weapon up from its script: the script read, with
// the ammunition types it names, when the weapon precaches, and the state and
// default ammunition it spawns with.
#pragma once

#include "game_shared/ammodef.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"
#include "game_shared/weapons/weaponaccess.h"
#include "ostrum0/dbg.h"

// The ammunition table's index of the type a script slot ("primary" or
// "secondary") names: -1 for none named, and -1 with a message naming the
// weapon for a type the table lacks.
inline int ScriptAmmoType(const char *pszWeapon, const char *pszAmmo, const char *pszSlot)
{
	if (!pszAmmo[0])
		return -1;
	const int index = GetGameAmmoDef()->Index(pszAmmo);
	if (index == -1)
		Msg("ERROR: Weapon (%s) using undefined %s ammo type (%s)\n", pszWeapon, pszSlot, pszAmmo);
	return index;
}

// Reads the script of the weapon class into the weapon's script handle, and
// the ammunition types it names into the two types. False, with a message and
// the types as they were, when no script can be read.
inline bool ReadWeaponScriptAmmo(IQFileSystem *pFileSystem, const char *pszWeapon, WeaponInfoHandle_t *pScript,
								 const unsigned char *pKey, int &primaryAmmoType, int &secondaryAmmoType)
{
	if (!ReadWeaponDataFromFileForSlot(pFileSystem, pszWeapon, pScript, pKey))
	{
		Msg("Error reading weapon data file for: %s\n", pszWeapon);
		return false;
	}
	const FileWeaponInfo_t &script = *GetFileWeaponInfoFromHandle(*pScript);
	primaryAmmoType = ScriptAmmoType(pszWeapon, script.szAmmo1, "primary");
	secondaryAmmoType = ScriptAmmoType(pszWeapon, script.szAmmo2, "secondary");
	return true;
}

// One slot's ammunition for a spawning weapon: with clips, the default clip
// loaded; without, the default kept as the weapon's own count and no clip (-1).
inline void GiveDefaultAmmo(bool bUsesClips, int defaultClip, int &clip, int &ownCount)
{
	if (bUsesClips)
	{
		clip = defaultClip;
		return;
	}
	ownCount = defaultClip;
	clip = -1;
}

// A spawning weapon's first state: not carried, with no empty sound due and
// the first view model, and the default ammunition of both slots.
inline void EnterSpawnState(CBaseCombatWeapon &weapon)
{
	weapon.m_flNextEmptySoundTime = 0.0f;
	weapon.m_iState = WEAPON_NOT_CARRIED;
	weapon.m_nViewModelIndex = 0;
	GiveDefaultAmmo(weapon.UsesClipsForAmmo1(), weapon.GetDefaultClip1(), weapon.m_iClip1,
					weapon.m_iPrimaryAmmoCount);
	GiveDefaultAmmo(weapon.UsesClipsForAmmo2(), weapon.GetDefaultClip2(), weapon.m_iClip2,
					weapon.m_iSecondaryAmmoCount);
}
