// The server's half of a player's items: picking weapons up and being given
// them, equipping, dropping and losing them, the suit, and the view model and
// HUD bits that follow the weapon in hand.
#include "game_shared/animation/activity.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/items/item.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"

namespace
{
// Weapons a player sees through this mask count as within reach.
constexpr unsigned int MASK_WEAPON_VISIBLE = 0x200400B;
// One bit of m_iHideHUD; ShowHudElement changes it and leaves the other bits alone.
constexpr int HIDEHUD_CROSSHAIR = 0x100;
} // namespace

// True means the weapon was equipped or used up for its ammo. False leaves it where it lies,
// though some of its ammo may have been taken.
bool CBasePlayer::BumpWeapon(CBaseEntity *pItem)
{
	auto *pWeapon = dynamic_cast<CBaseCombatWeapon *>(pItem);
	if (!pWeapon || IsEFlagSet(ENTFLAG_NO_PICKUPS))
		return false;
	// A player may use every weapon; what it may carry is the rules' call.
	if (pWeapon->GetOwnerEntity() || (g_pGameRules && !g_pGameRules->CanHavePlayerItem(this, pWeapon)))
		return false;
	// The flag on the player waives the line-of-sight test; otherwise a weapon behind a wall
	// cannot be picked up.
	if (!pWeapon->FVisible(this, MASK_WEAPON_VISIBLE) && !(GetFlags() & FL_IGNORED_BY_SIGHT))
		return false;

	// A second copy of a carried weapon, matched by class and subtype, serves only as ammo.
	if (FindWeaponByClassname(pWeapon->GetClassname(), pWeapon->GetSubType()))
	{
		if (!Weapon_EquipAmmoOnly(pWeapon))
			return false;
		// Rounds are left over, so the weapon stays in the world for later and counts as not
		// picked up.
		if (pWeapon->HasPrimaryAmmo())
			return false;
		UTIL_Remove(pWeapon);
		return true;
	}

	pWeapon->CheckRespawn();
	pWeapon->m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	pWeapon->AddEffects(EF_HIDDEN);
	Weapon_Equip(pWeapon);
	if (IsInAVehicle())
		pWeapon->Holster();
	else
	{
		// The clip is filled whatever it held: a weapon found with 3 rounds in a clip of 18 comes
		// up with 18. In a vehicle the weapon is holstered instead and its clip is not touched.
		if (pWeapon->UsesClipsForAmmo1())
			pWeapon->m_iClip1 = pWeapon->GetMaxClip1();
		Weapon_Switch(pWeapon);
	}
	return true;
}

// Null means no name, a matching weapon already carried, or a failed creation. A returned entity
// is not proof of a pickup, since the touch may be refused.
CBaseEntity *CBasePlayer::GiveNamedItem(const char *pszName, int subType)
{
	if (!pszName || FindWeaponByClassname(pszName, subType))
		return nullptr;
	CBaseEntity *pEntity = CreateEntityByName(pszName);
	if (!pEntity)
	{
		Msg("NULL Ent in GiveNamedItem!\n");
		return nullptr;
	}
	pEntity->SetLocalOrigin(GetLocalOrigin());
	// A weapon given by name does not respawn where it was made.
	pEntity->AddSpawnFlags(kItemFlagNoRespawn);
	auto *pWeapon = dynamic_cast<CBaseCombatWeapon *>(pEntity);
	// Set before the spawn, so that spawning already sees the subtype; 0 keeps the weapon's own.
	if (pWeapon && subType != 0)
		pWeapon->SetSubType(subType);
	DispatchSpawn(pEntity);
	// Spawning can mark the entity for deletion, and only a surviving one is touched. The touch is
	// what offers the item to the player.
	if (!pEntity->IsMarkedForDeletion())
		pEntity->Touch(this);
	return pEntity;
}

void CBasePlayer::Weapon_Equip(CBaseCombatWeapon *pWeapon)
{
	BaseClass::Weapon_Equip(pWeapon);
	if (g_pGameRules && g_pGameRules->ShouldSwitchWeapon(this, pWeapon))
		Weapon_Switch(pWeapon);
}

void CBasePlayer::Weapon_Drop(CBaseCombatWeapon *pWeapon, const Vector *pTarget, const Vector *pVelocity)
{
	// Noted before the base class drops the weapon, because afterwards it may no longer be the
	// active one.
	const bool bWasActive = pWeapon && pWeapon == GetActiveWeapon();
	if (bWasActive)
		pWeapon->SendWeaponAnim(ACT_VM_IDLE);
	BaseClass::Weapon_Drop(pWeapon, pTarget, pVelocity);
	// If another weapon has taken its place, the view model is still needed and stays visible.
	if (bWasActive && !GetActiveWeapon())
	{
		if (CBaseEntity *pViewModel = GetViewModel(0))
			pViewModel->AddEffects(EF_HIDDEN);
	}
}

bool CBasePlayer::RemovePlayerItem(CBaseCombatWeapon *pWeapon)
{
	if (!pWeapon)
		return false;
	if (pWeapon == GetActiveWeapon())
	{
		ResetAutoaim();
		pWeapon->Holster();
		pWeapon->SetThink(nullptr);
	}
	// Forgets the weapon as the previous one too, so that a switch back cannot pick something no
	// longer carried.
	if (pWeapon == m_hLastWeapon.Get())
		SetLastWeapon(nullptr);
	return Weapon_Detach(pWeapon);
}

void CBasePlayer::RemoveAllItems(bool bRemoveSuit)
{
	if (CBaseCombatWeapon *pWeapon = GetActiveWeapon())
	{
		// Aim and weapon are put away while the weapon still exists; RemoveAllWeapons comes later.
		ResetAutoaim();
		pWeapon->Holster();
	}
	SetLastWeapon(nullptr);
	RemoveAllAmmo();
	RemoveAllWeapons();
	if (bRemoveSuit)
		m_Local.SetNetworked(m_Local.m_bWearingSuit, false);
	UpdateClientData();
}

void CBasePlayer::DropItemsOnDeath()
{
	// The rules are asked, but nothing is dropped whatever they answer.
	if (g_pGameRules)
	{
		g_pGameRules->DeadPlayerWeapons(this);
		g_pGameRules->DeadPlayerAmmo(this);
	}
	RemoveAllItems(true);
}

void CBasePlayer::EquipSuit()
{
	m_Local.SetNetworked(m_Local.m_bWearingSuit, true);
}

bool CBasePlayer::HasCarriedAmmo(int ammoType) const
{
	// A negative type stands for no ammo; without this test it would match weapons that have no
	// ammo type.
	if (ammoType < 0)
		return false;
	if (GetAmmoCount(ammoType) > 0)
		return true;
	// With an empty reserve, rounds in a weapon still count: type 3 with none in reserve is found
	// if a weapon using type 3 has some loaded.
	for (int i = 0; i < MAX_WEAPONS; ++i)
	{
		CBaseCombatWeapon *pWeapon = GetWeapon(i);
		if (!pWeapon)
			continue;
		if (pWeapon->GetPrimaryAmmoType() == ammoType && pWeapon->HasPrimaryAmmo())
			return true;
		if (pWeapon->GetSecondaryAmmoType() == ammoType && pWeapon->HasSecondaryAmmo())
			return true;
	}
	return false;
}

CBaseEntity *CBasePlayer::GetViewModel(int index) const
{
	return index == 0 || index == 1 ? m_hViewModel[index].Get() : nullptr;
}

void CBasePlayer::ShowHudElement(bool bShow)
{
	// With m_iHideHUD at 0x108, showing gives 0x008 and hiding leaves 0x108.
	const int hideHUD = bShow ? (m_Local.m_iHideHUD & ~HIDEHUD_CROSSHAIR) : (m_Local.m_iHideHUD | HIDEHUD_CROSSHAIR);
	m_Local.SetNetworked(m_Local.m_iHideHUD, hideHUD);
}
