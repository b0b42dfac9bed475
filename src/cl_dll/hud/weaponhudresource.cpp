/*
 * Fills the HUD icons of weapon records from the weapon scripts and finds the icon or record that
 * belongs to an ammo type. LoadWeaponSprites does the work once for each record, and
 * LoadAllWeaponSprites applies it to what the local player holds. The two ammo lookups load
 * nothing themselves: they walk the same weapon slots and read the records, so an icon is there
 * only after its record was loaded.
 */
#include "cl_dll/hud/weaponhudresource.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudtexturescript.h"
#include "game_shared/weaponparse.h"
#include "qstdlib/strtools.h"

#include <cstdio>

CWeaponHudResource g_WeaponHudResource;

namespace weaponhudresource
{
// "scripts/" and a weapon class name.
constexpr int SCRIPT_NAME_SIZE = 16 + MAX_WEAPON_STRING;

// The first record of the list with that name, without regard to case; null when none.
const CHudTexture *FindListedTexture(const CHudTextureList &list, const char *pszName)
{
	for (std::size_t i = 0; i < list.Count(); ++i)
	{
		if (Q_stricmp(list[i].GetName(), pszName) == 0)
			return &list[i];
	}
	return nullptr;
}

// The HUD's shared copy of the listed record; null when the list lacks it.
CHudTexture *CopyListedTexture(const CHudTextureList &list, const char *pszName)
{
	const CHudTexture *pListed = FindListedTexture(list, pszName);
	return pListed ? gHUD.AddHudTextureCopy(*pListed) : nullptr;
}

// The local player's weapon in the weapon slot; null without a player or weapon.
C_BaseCombatWeapon *HeldWeapon(int iSlot)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	return pPlayer ? ToBaseCombatWeapon(pPlayer->GetWeapon(iSlot)) : nullptr;
}
} // namespace weaponhudresource

void CWeaponHudResource::LoadWeaponSprites(WeaponInfoHandle_t hWeaponInfo)
{
	if (hWeaponInfo == GetInvalidWeaponInfoHandle())
		return;
	FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(hWeaponInfo);
	if (!pInfo || pInfo->bLoadedHudElements)
		return;
	// Set before the script is read, so a weapon whose script yields no textures is not read again
	// on later calls.
	pInfo->bLoadedHudElements = true;
	pInfo->iconActive = nullptr;
	pInfo->iconInactive = nullptr;
	pInfo->iconAmmo = nullptr;
	pInfo->iconAmmo2 = nullptr;
	pInfo->iconCrosshair = nullptr;
	pInfo->iconAutoaim = nullptr;

	// The weapon scripts are read without a key: the game rules give none.
	char szScript[weaponhudresource::SCRIPT_NAME_SIZE];
	std::snprintf(szScript, sizeof(szScript), "scripts/%s", pInfo->szClassName);
	// This list ends with the call, so the record must keep the HUD's copies and not pointers into
	// it.
	CHudTextureList list;
	LoadHudTextures(list, szScript);

	// Without any listed texture the record falls back to the HUD's general icons.
	if (list.Count() == 0)
	{
		pInfo->iconActive = gHUD.GetIcon("selection");
		pInfo->iconInactive = gHUD.GetIcon("selection");
		pInfo->iconAmmo = gHUD.GetIcon("bucket1");
		return;
	}
	pInfo->iconCrosshair = weaponhudresource::CopyListedTexture(list, "crosshair");
	pInfo->iconAutoaim = weaponhudresource::CopyListedTexture(list, "autoaim");
	CHudTexture *pZoomed = weaponhudresource::CopyListedTexture(list, "zoom");
	// Missing zoom icons fall back step by step. A script with only "crosshair" uses it for both
	// zoomed icons, while one that also has "zoom" uses that for the zoomed autoaim too.
	pInfo->iconZoomedCrosshair = pZoomed ? pZoomed : pInfo->iconCrosshair;
	CHudTexture *pZoomedAutoaim = weaponhudresource::CopyListedTexture(list, "zoom_autoaim");
	pInfo->iconZoomedAutoaim = pZoomedAutoaim ? pZoomedAutoaim : pInfo->iconZoomedCrosshair;
}

void CWeaponHudResource::LoadAllWeaponSprites()
{
	for (int iSlot = 0; iSlot < MAX_COMBAT_WEAPONS; ++iSlot)
	{
		// Empty slots are skipped, and weapons that share a record cost one load, since the
		// record's flag stops the second.
		if (C_BaseCombatWeapon *pWeapon = weaponhudresource::HeldWeapon(iSlot))
			LoadWeaponSprites(pWeapon->GetWeaponInfoHandle());
	}
}

// The lowest slot that uses the ammo type decides, with its primary type tested before its
// secondary. The search ends there even if that weapon's icon is null.
CHudTexture *CWeaponHudResource::GetAmmoIconFromWeapon(int iAmmoId)
{
	for (int iSlot = 0; iSlot < MAX_COMBAT_WEAPONS; ++iSlot)
	{
		C_BaseCombatWeapon *pWeapon = weaponhudresource::HeldWeapon(iSlot);
		if (!pWeapon)
			continue;
		if (pWeapon->GetPrimaryAmmoType() == iAmmoId)
			return pWeapon->GetWpnData().iconAmmo;
		if (pWeapon->GetSecondaryAmmoType() == iAmmoId)
			return pWeapon->GetWpnData().iconAmmo2;
	}
	return nullptr;
}

// Primary and secondary use count alike here, and the lowest matching slot wins. The result points
// at the weapon's own data, so the caller must not free it; it is null when no held weapon uses
// the type.
const FileWeaponInfo_t *CWeaponHudResource::GetWeaponFromAmmo(int iAmmoId)
{
	for (int iSlot = 0; iSlot < MAX_COMBAT_WEAPONS; ++iSlot)
	{
		C_BaseCombatWeapon *pWeapon = weaponhudresource::HeldWeapon(iSlot);
		if (pWeapon && (pWeapon->GetPrimaryAmmoType() == iAmmoId || pWeapon->GetSecondaryAmmoType() == iAmmoId))
			return &pWeapon->GetWpnData();
	}
	return nullptr;
}
