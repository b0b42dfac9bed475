// The weapon's answers from its script record and its fixed firing figures.
#include "game_shared/weapons/weaponaccess.h"
#include "qstdlib/random.h"

// Gives the weapon's fixed facts, such as models, clip sizes, slot, flags and icons, out of one
// script record. The getters go through GetWpnData, which turns m_hWeaponInfo into the record and
// dereferences it at once, so the handle must name a record before they are called. Model and name
// strings are the record's own, not copies. The spread cone is a constant here instead.
const FileWeaponInfo_t &CBaseCombatWeapon::GetWpnData() const
{
	return *GetFileWeaponInfoFromHandle(m_hWeaponInfo);
}

const Vector &CBaseCombatWeapon::GetBulletSpreadCone()
{
	// Static, because callers receive a reference that must outlive the call.
	static const Vector s_Cone(0.13053f, 0.13053f, 0.13053f);
	return s_Cone;
}

// The argument is ignored: every value gets the same cone.
const Vector &CBaseCombatWeapon::GetBulletSpread(int)
{
	return GetBulletSpreadCone();
}

int CBaseCombatWeapon::GetRandomBurst()
{
	return RandomInt(GetMinBurst(), GetMaxBurst());
}

// The index is ignored, so each view model slot gets the same model name.
const char *CBaseCombatWeapon::GetViewModel(int) const
{
	return GetWpnData().szViewModel;
}

const char *CBaseCombatWeapon::GetWorldModel() const
{
	return GetWpnData().szWorldModel;
}

const char *CBaseCombatWeapon::GetAnimPrefix() const
{
	return GetWpnData().szAnimationPrefix;
}

int CBaseCombatWeapon::GetMaxClip1() const
{
	return GetWpnData().iMaxClip1;
}

int CBaseCombatWeapon::GetMaxClip2() const
{
	return GetWpnData().iMaxClip2;
}

int CBaseCombatWeapon::GetDefaultClip1() const
{
	return GetWpnData().iDefaultClip1;
}

int CBaseCombatWeapon::GetDefaultClip2() const
{
	return GetWpnData().iDefaultClip2;
}

int CBaseCombatWeapon::GetWeight() const
{
	return GetWpnData().iWeight;
}

bool CBaseCombatWeapon::AllowsAutoSwitchTo() const
{
	return GetWpnData().bAutoSwitchTo;
}

bool CBaseCombatWeapon::AllowsAutoSwitchFrom() const
{
	return GetWpnData().bAutoSwitchFrom;
}

int CBaseCombatWeapon::GetWeaponFlags() const
{
	return GetWpnData().iFlags;
}

int CBaseCombatWeapon::GetSlot() const
{
	return GetWpnData().iSlot;
}

int CBaseCombatWeapon::GetPosition() const
{
	return GetWpnData().iPosition;
}

const char *CBaseCombatWeapon::GetName() const
{
	return GetWpnData().szClassName;
}

const char *CBaseCombatWeapon::GetPrintName() const
{
	return GetWpnData().szPrintName;
}

// An index outside the table gives an empty name, which WeaponSound and StopWeaponSound take as no
// sound.
const char *CBaseCombatWeapon::GetShootSound(int soundType) const
{
	if (soundType < 0 || soundType >= NUM_SHOOT_SOUND_TYPES)
		return "";
	return GetWpnData().aShootSounds[soundType];
}

// A size of -1 marks a slot that feeds straight from the reserve; 0 still counts as using clips.
bool CBaseCombatWeapon::UsesClipsForAmmo1() const
{
	return GetMaxClip1() != -1;
}

bool CBaseCombatWeapon::UsesClipsForAmmo2() const
{
	return GetMaxClip2() != -1;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteActive() const
{
	return GetWpnData().iconActive;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteInactive() const
{
	return GetWpnData().iconInactive;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteAmmo() const
{
	return GetWpnData().iconAmmo;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteAmmo2() const
{
	return GetWpnData().iconAmmo2;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteCrosshair() const
{
	return GetWpnData().iconCrosshair;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteAutoaim() const
{
	return GetWpnData().iconAutoaim;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteZoomedCrosshair() const
{
	return GetWpnData().iconZoomedCrosshair;
}

CHudTexture const *CBaseCombatWeapon::GetSpriteZoomedAutoaim() const
{
	return GetWpnData().iconZoomedAutoaim;
}
