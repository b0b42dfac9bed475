// The client weapon as an entity: its script record, default clips, owner
// and the answers the shared weapon steps ask of the client.
#include "cl_dll/animation/c_basecombatweapon.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "game_shared/ammodef.h"
#include "game_shared/weapons/weaponaccess.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
// How far the trigger bounds of a weapon reach beyond its box.
constexpr float CLIENT_WEAPON_TRIGGER_BLOAT = 36.0f;
// The client culls a bone-merged weapon by its owner's bounds.
constexpr int CLIENT_WEAPON_FOLLOW_PARENT_CULL = 0x80;
// Solid flag: the weapon in hand is not solid.
constexpr int CLIENT_WEAPON_NOT_SOLID = 0x8;

// The ammunition index of a script's type name; -1, with the message, for an unknown one.
int LookUpWeaponAmmoType(const char *pszWeapon, const char *pszAmmo, const char *pszMessage)
{
	if (!pszAmmo[0])
		return -1;
	const int index = GetGameAmmoDef()->Index(pszAmmo);
	if (index == -1)
		Msg(pszMessage, pszWeapon, pszAmmo);
	return index;
}
} // namespace

C_BaseCombatWeapon::C_BaseCombatWeapon() : m_hWeaponFileInfo(GetInvalidWeaponInfoHandle()) {}

C_BaseCombatWeapon::~C_BaseCombatWeapon() = default;

void C_BaseCombatWeapon::Precache()
{
	m_iPrimaryAmmoType = -1;
	m_iSecondaryAmmoType = -1;
	// A weapon the client knows only by its code class (no map name of its
	// own) has no script to read; its values come from the network.
	if (!std::strcmp(GetClassname(), GetClientClassName()))
		return;
	if (!ReadWeaponDataFromFileForSlot(g_pFileSystem, GetClassname(), &m_hWeaponFileInfo, GetEncryptionKey()))
	{
		Msg("Error reading weapon data file for: %s\n", GetClassname());
		return;
	}
	const FileWeaponInfo_t &data = GetWpnData();
	m_iPrimaryAmmoType = LookUpWeaponAmmoType(GetClassname(), data.szAmmo1,
											  "ERROR: Weapon (%s) using undefined primary ammo type (%s)\n");
	m_iSecondaryAmmoType = LookUpWeaponAmmoType(GetClassname(), data.szAmmo2,
												"ERROR: Weapon (%s) using undefined secondary ammo type (%s)\n");
	m_iViewModelIndex = PrecacheModel(GetViewModel(0));
	m_iWorldModelIndex = PrecacheModel(GetWorldModel());
}

void C_BaseCombatWeapon::Spawn()
{
	Precache();
	CollisionProp()->SetSolid(SOLIDTYPE_BOX);
	RemoveEFlags(ENTFLAG_PARTITION_WHEN_NOT_SOLID);
	m_flNextEmptySoundTime = 0.0f;
	m_iState = WEAPON_NOT_CARRIED;
	m_nViewModelIndex = 0;
	if (UsesClipsForAmmo1())
		m_iClip1 = GetDefaultClip1();
	else
	{
		m_iPrimaryAmmoCount = GetDefaultClip1();
		m_iClip1 = -1;
	}
	if (UsesClipsForAmmo2())
		m_iClip2 = GetDefaultClip2();
	else
	{
		m_iSecondaryAmmoCount = GetDefaultClip2();
		m_iClip2 = -1;
	}
	SetModel(GetWorldModel());
	CollisionProp()->UseTriggerBounds(true, CLIENT_WEAPON_TRIGGER_BLOAT);
	AddEffects(CLIENT_WEAPON_FOLLOW_PARENT_CULL);
}

void C_BaseCombatWeapon::Equip(C_BaseCombatCharacter *pOwner)
{
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	CollisionProp()->RemoveSolidFlags(CLIENT_WEAPON_NOT_SOLID);
	FollowEntity(pOwner);
	m_hOwner = pOwner;
	SetOwnerEntity(pOwner);
	UpdateVisibility();
	m_flNextPrimaryAttack = weapons::Now();
	m_flNextSecondaryAttack = weapons::Now();
	weapons::ClearThink(this);
	SetModel(pOwner && pOwner->IsPlayer() ? GetViewModel(0) : GetWorldModel());
}

int C_BaseCombatWeapon::UpdateClientData(C_BasePlayer *pPlayer)
{
	if (pPlayer->GetActiveWeapon() != this)
		m_iState = WEAPON_IS_CARRIED_BY_PLAYER;
	else
		m_iState = pPlayer->m_fOnTarget ? WEAPON_IS_ONTARGET : WEAPON_IS_ACTIVE;
	return 1;
}

void C_BaseCombatWeapon::AbortReload()
{
	StopWeaponSound(RELOAD);
	m_bInReload = false;
}

const unsigned char *C_BaseCombatWeapon::GetEncryptionKey()
{
	return GameRules() ? GameRules()->GetWeaponScriptKey() : nullptr;
}

C_BaseCombatWeapon *ToBaseCombatWeapon(C_BaseEntity *pEntity)
{
	return dynamic_cast<C_BaseCombatWeapon *>(pEntity);
}

C_BaseCombatWeapon *GetLocalPlayerActiveWeapon()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	return pPlayer ? ToBaseCombatWeapon(pPlayer->GetActiveWeapon()) : nullptr;
}

Vector weapons::AttackSpread(C_BasePlayer *, C_BaseCombatWeapon *)
{
	C_BaseCombatWeapon *pActive = GetLocalPlayerActiveWeapon();
	return pActive ? pActive->GetBulletSpreadCone() : Vector(0.0f, 0.0f, 0.0f);
}

void weapons::SetAnimExtension(C_BasePlayer *pPlayer, const char *pszExtension)
{
	Q_strncpy(pPlayer->m_szAnimExtension, pszExtension ? pszExtension : "", sizeof(pPlayer->m_szAnimExtension));
}
