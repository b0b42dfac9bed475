// The combat weapon as an entity: its saved fields, its script record, clips
// and ammunition, and the answers characters ask of it.
#include "dlls/gameinterface/weapons/basecombatweapon.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/weapons/weaponlist/weaponlist.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/weapons/weaponsetup.h"

// Lists what a saved weapon keeps, so a new member that must survive a save needs a line here.
// m_hWeaponInfo and m_iWeaponListIndex are absent: the constructor sets both and Precache fills
// the first again from the script. The constraint goes through its own operations because it
// points to a physics object, and a bare address would mean nothing after loading.
DATADESC_BEGIN(CBaseCombatWeapon)
	DATADESC_MEMBER(m_hOwner, FIELD_EHANDLE),
	DATADESC_MEMBER(m_nViewModelIndex, FIELD_INTEGER),
	DATADESC_MEMBER(m_flNextPrimaryAttack, FIELD_TIME),
	DATADESC_MEMBER(m_flNextSecondaryAttack, FIELD_TIME),
	DATADESC_MEMBER(m_flTimeWeaponIdle, FIELD_TIME),
	DATADESC_MEMBER(m_bInReload, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bFireOnEmpty, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nIdealSequence, FIELD_INTEGER),
	DATADESC_MEMBER(m_IdealActivity, FIELD_INTEGER),
	DATADESC_MEMBER(m_bRemoveable, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iPrimaryAmmoCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_iSecondaryAmmoCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_iState, FIELD_INTEGER),
	DATADESC_MEMBER(m_iszName, FIELD_STRING),
	DATADESC_MEMBER(m_iPrimaryAmmoType, FIELD_INTEGER),
	DATADESC_MEMBER(m_iSecondaryAmmoType, FIELD_INTEGER),
	DATADESC_MEMBER(m_iClip1, FIELD_INTEGER),
	DATADESC_MEMBER(m_iClip2, FIELD_INTEGER),
	DATADESC_MEMBER(m_bFiresUnderwater, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_fMinRange1, FIELD_FLOAT),
	DATADESC_MEMBER(m_fMinRange2, FIELD_FLOAT),
	DATADESC_MEMBER(m_fMaxRange1, FIELD_FLOAT),
	DATADESC_MEMBER(m_fMaxRange2, FIELD_FLOAT),
	DATADESC_MEMBER(m_bReloadsSingly, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_fFireDuration, FIELD_FLOAT),
	DATADESC_MEMBER(m_iSubType, FIELD_INTEGER),
	DATADESC_MEMBER(m_flUnlockTime, FIELD_TIME),
	DATADESC_MEMBER(m_hLocker, FIELD_EHANDLE),
	DATADESC_CUSTOM(m_pConstraint, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT)),
	DATADESC_OUTPUT(m_OnPlayerUse, "OnPlayerUse"),
	DATADESC_OUTPUT(m_OnPlayerPickup, "OnPlayerPickup"),
	DATADESC_OUTPUT(m_OnNPCPickup, "OnNPCPickup"),
	DATADESC_CONTACT(DefaultTouch),
	DATADESC_THINK(FallThink),
	DATADESC_THINK(Materialize),
	DATADESC_THINK(AttemptToMaterialize),
	DATADESC_THINK(DestroyItem),
	DATADESC_THINK(SetPickupTouch),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "HideWeapon", InputHideWeapon),
DATADESC_END(CBaseCombatWeapon)

namespace
{
// How far the trigger bounds of a weapon reach beyond its box.
constexpr float WEAPON_TRIGGER_BLOAT = 36.0f;
// The client culls a bone-merged weapon by its owner's bounds.
constexpr int EF_FOLLOW_PARENT_CULL = 0x80;
} // namespace

// The handle starts out invalid and stays so until Precache has read the weapon's script.
CBaseCombatWeapon::CBaseCombatWeapon() : m_hWeaponInfo(GetInvalidWeaponInfoHandle())
{
	// The list's index is kept because the destructor must hand it back to take this weapon out
	// again.
	m_iWeaponListIndex = WeaponList().AddWeapon(this);
}

CBaseCombatWeapon::~CBaseCombatWeapon()
{
	// The constraint is removed while the weapon is still whole, and the list entry goes last, so
	// the list does not keep a pointer to a destroyed weapon.
	DestroyWorldConstraint();
	WeaponList().RemoveWeapon(this, m_iWeaponListIndex);
}

void CBaseCombatWeapon::Precache()
{
	// Both types are reset before the script is read, so values from an earlier call cannot linger
	// if reading fails.
	m_iSecondaryAmmoType = -1;
	m_iPrimaryAmmoType = m_iSecondaryAmmoType;
	// When the script cannot be read there is no record to take names from, so no models or sounds
	// are precached and both indices keep their former values.
	if (!ReadWeaponScriptAmmo(g_pFileSystem, GetClassname(), &m_hWeaponInfo, GetEncryptionKey(), m_iPrimaryAmmoType,
							  m_iSecondaryAmmoType))
		return;
	const FileWeaponInfo_t &data = GetWpnData();
	// A script may leave a model out. An empty name is skipped, and the index is then left as it
	// was.
	if (data.szViewModel[0])
		m_iViewModelIndex = PrecacheModel(data.szViewModel);
	if (data.szWorldModel[0])
		m_iWorldModelIndex = PrecacheModel(data.szWorldModel);
	for (const char *pszSound : data.aShootSounds)
	{
		// The sound array has a fixed size, so slots the script did not fill are passed over.
		if (pszSound[0])
			PrecacheScriptSound(pszSound);
	}
}

void CBaseCombatWeapon::Spawn()
{
	// This comes first because the world model must be precached, and the script's record loaded,
	// before SetModel is called below.
	Precache();
	SetSolid(SOLIDTYPE_BOX);
	RemoveEFlags(ENTFLAG_PARTITION_WHEN_NOT_SOLID);
	EnterSpawnState(*this);

	// A weapon without a world model still spawns; it just gets no model here.
	if (GetWorldModel()[0])
		SetModel(GetWorldModel());
	FallInit();
	SetCollisionGroup(COLGROUP_WEAPON);
	m_takedamage = DAMAGEMODE_EVENTS_ONLY;
	SetBlocksLOS(false);
	m_bRemoveable = false;
	// The wider trigger bounds let a contact register before the other entity reaches the weapon's
	// own box.
	CollisionProp()->UseTriggerBounds(true, WEAPON_TRIGGER_BLOAT);
	AddEffects(EF_FOLLOW_PARENT_CULL);
}

void CBaseCombatWeapon::SetViewModelIndex(int index)
{
	// The value goes through SetNetworked rather than a plain assignment, so that the change is
	// passed on to clients.
	SetNetworked(m_nViewModelIndex, index);
}

const char *CBaseCombatWeapon::GetDeathNoticeName()
{
	return STRING(m_iszName);
}

const WeaponProficiencyInfo_t *CBaseCombatWeapon::GetProficiencyValues()
{
	// The table is static, so the returned pointer stays valid after the call. Each level needs
	// its own pair: if the number of levels grew without a new entry here, the language would fill
	// the gap with zeros instead of the neutral 1.0.
	static const WeaponProficiencyInfo_t s_Default[NUM_WEAPON_PROFICIENCIES] = {
		{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f},
	};
	return s_Default;
}

float CBaseCombatWeapon::GetSpreadBias(int)
{
	// The proficiency argument is ignored, so the bias is the same at every level.
	return 1.0f;
}

const unsigned char *CBaseCombatWeapon::GetEncryptionKey()
{
	// Precache passes this key to the script reader, so the rules object must exist by then for
	// its key to be used; before that the result is null.
	return g_pGameRules ? g_pGameRules->GetEncryptionKey() : nullptr;
}

CBaseCombatWeapon *ToBaseCombatWeapon(CBaseEntity *pEntity)
{
	// The cast checks the real type at run time, so a null pointer or an entity that is not a
	// weapon gives null and callers must test the result.
	return dynamic_cast<CBaseCombatWeapon *>(pEntity);
}
