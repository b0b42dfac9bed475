// Weapon pick-up and respawn: whether a player may take a weapon, and whether,
// when and where a taken weapon leaves a copy behind.
#include "dlls/entities/list/entitylist.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Seconds before a taken weapon's copy appears in a multiplayer game.
constexpr float WEAPON_RESPAWN_DELAY = 20.0f;
// Entity slots kept free before a limited weapon may appear again.
constexpr int ENTITY_SLOT_RESERVE = 100;

// Weapons that stay in the world when taken ("mp_weaponstay") and are not limited.
bool StaysWhenTaken(CBaseCombatWeapon *pWeapon)
{
	return mp_weaponstay.GetInt() > 0 && !(pWeapon->GetWeaponFlags() & ITEM_FLAG_LIMITINWORLD);
}
} // namespace

Vector CSingleplayRules::WeaponRespawnSpot(CBaseCombatWeapon *pWeapon)
{
	return pWeapon->GetAbsOrigin();
}

bool CMultiplayRules::CanHavePlayerItem(CBasePlayer *pPlayer, CBaseCombatWeapon *pWeapon)
{
	if (StaysWhenTaken(pWeapon) && pPlayer->FindWeaponByClassname(pWeapon->GetClassname(), pWeapon->GetSubType()))
		return false;
	return true;
}

int CMultiplayRules::WeaponShouldRespawn(CBaseCombatWeapon *pWeapon)
{
	return pWeapon->HasSpawnFlags(kWeaponFlagNoRespawn) ? GR_WEAPON_RESPAWN_NO : GR_WEAPON_RESPAWN_YES;
}

float CMultiplayRules::WeaponRespawnTime(CBaseCombatWeapon *pWeapon)
{
	return StaysWhenTaken(pWeapon) ? 0.0f : WEAPON_RESPAWN_DELAY;
}

float CMultiplayRules::WeaponTryRespawn(CBaseCombatWeapon *pWeapon)
{
	if ((pWeapon->GetWeaponFlags() & ITEM_FLAG_LIMITINWORLD) &&
		gEntList.NumberOfEntities() >= g_pFrameState->m_nMaxEntities - ENTITY_SLOT_RESERVE)
		return WeaponRespawnTime(pWeapon);
	return 0.0f;
}

Vector CMultiplayRules::WeaponRespawnSpot(CBaseCombatWeapon *pWeapon)
{
	return pWeapon->GetAbsOrigin();
}
