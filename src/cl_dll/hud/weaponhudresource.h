// CWeaponHudResource: the HUD icons of the weapons. It reads each weapon's
// icons from the "TextureData" of its script into the weapon's script data
// once, and answers which held weapon shows an ammunition type's icon.
#pragma once

#include "game_shared/weaponinfodatabase.h"

class CHudTexture;
class FileWeaponInfo_t;

class CWeaponHudResource
{
public:
	void Init() {}
	void Reset() {}

	// The weapon's icons, once per weapon class: the crosshairs of its script's texture list, or the HUD's
	// "selection" and "bucket1" icons when the script lists none.
	void LoadWeaponSprites(WeaponInfoHandle_t hWeaponInfo);
	// The icons of every weapon the local player holds.
	void LoadAllWeaponSprites();
	// The ammunition icon of the first held weapon (slot order) firing that type, or its second ammunition icon
	// when the type is its secondary one; null when no held weapon uses it.
	CHudTexture *GetAmmoIconFromWeapon(int iAmmoId);
	// The script data of the first held weapon using the type as primary or secondary ammunition; null for none.
	const FileWeaponInfo_t *GetWeaponFromAmmo(int iAmmoId);
};

// The client's one weapon HUD resource.
extern CWeaponHudResource g_WeaponHudResource;
