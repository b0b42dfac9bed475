// The client weapon as an entity: its script record, default clips, owner
// and the answers the shared weapon steps ask of the client.
#include "cl_dll/animation/c_basecombatweapon.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "game_shared/weapons/weaponaccess.h"
#include "game_shared/weapons/weaponsetup.h"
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
} // namespace

C_BaseCombatWeapon::C_BaseCombatWeapon() : m_hWeaponInfo(GetInvalidWeaponInfoHandle()) {}

C_BaseCombatWeapon::~C_BaseCombatWeapon() = default;

void C_BaseCombatWeapon::Precache()
{
	m_iPrimaryAmmoType = -1;
	m_iSecondaryAmmoType = -1;
	// A weapon the client knows only by its code class (no map name of its
	// own) has no script to read; its values come from the network.
	if (!std::strcmp(GetClassname(), GetClientClassName()))
		return;
	if (!ReadWeaponScriptAmmo(g_pFileSystem, GetClassname(), &m_hWeaponInfo, GetEncryptionKey(), m_iPrimaryAmmoType,
							  m_iSecondaryAmmoType))
		return;
	m_iViewModelIndex = PrecacheModel(GetViewModel(0));
	m_iWorldModelIndex = PrecacheModel(GetWorldModel());
}

void C_BaseCombatWeapon::Spawn()
{
	Precache();
	CollisionProp()->SetSolid(SOLIDTYPE_BOX);
	RemoveEFlags(ENTFLAG_PARTITION_WHEN_NOT_SOLID);
	EnterSpawnState(*this);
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
