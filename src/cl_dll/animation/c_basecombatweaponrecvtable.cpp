// The weapon's receive tables "DT_BaseCombatWeapon", "DT_LocalWeaponData"
// (clips, ammunition types and view model, only for the owning player) and
// "DT_LocalActiveWeaponData" (the attack and idle times of the weapon in
// hand), its network class "CBaseCombatWeapon" and its prediction description.
#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// Ties the weapon's networked fields to their places in C_BaseCombatWeapon by byte offset, then
// describes the same fields for prediction. The two local tables come first because the main table
// takes their addresses, and the class registration and GetRecvTable both refer to that main
// table. Each field marked networked in the prediction description also has a receive entry, so
// the two lists have to change together.
#define WEAPON_OFFSET(member) static_cast<int>(offsetof(C_BaseCombatWeapon, member))

// The clips use the minus-one builder, and -1 is also what they hold before an update.
// m_nViewModelIndex picks one of the owner's view models, while m_iViewModelIndex in the main
// table is the number of a precached model.
RECEIVE_TABLE_BEGIN(DT_LocalWeaponData)
	MakeRecvPropIntMinusOne("m_iClip1", WEAPON_OFFSET(m_iClip1)),
	MakeRecvPropIntMinusOne("m_iClip2", WEAPON_OFFSET(m_iClip2)),
	MakeRecvPropInt("m_iPrimaryAmmoType", WEAPON_OFFSET(m_iPrimaryAmmoType)),
	MakeRecvPropInt("m_iSecondaryAmmoType", WEAPON_OFFSET(m_iSecondaryAmmoType)),
	MakeRecvPropInt("m_nViewModelIndex", WEAPON_OFFSET(m_nViewModelIndex)),
RECEIVE_TABLE_END(DT_LocalWeaponData);

// The times are points on the game clock, not seconds left: Equip sets both attack times to
// weapons::Now(). m_nNextThinkTick is inherited, but its offset still counts from the start of the
// weapon.
RECEIVE_TABLE_BEGIN(DT_LocalActiveWeaponData)
	MakeRecvPropTime("m_flNextPrimaryAttack", WEAPON_OFFSET(m_flNextPrimaryAttack)),
	MakeRecvPropTime("m_flNextSecondaryAttack", WEAPON_OFFSET(m_flNextSecondaryAttack)),
	MakeRecvPropInt("m_nNextThinkTick", WEAPON_OFFSET(m_nNextThinkTick)),
	MakeRecvPropTime("m_flTimeWeaponIdle", WEAPON_OFFSET(m_flTimeWeaponIdle)),
RECEIVE_TABLE_END(DT_LocalActiveWeaponData);

// Both nested tables sit at offset 0 because their entries already count from the start of the
// weapon; another value would shift all of them. OnDataChanged relies on the state, owner and
// world model index received here.
RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseCombatWeapon, DT_BaseAnimating)
	MakeRecvPropDataTable("LocalWeaponData", 0, 0, &DT_LocalWeaponData),
	MakeRecvPropDataTable("LocalActiveWeaponData", 0, 0, &DT_LocalActiveWeaponData),
	MakeRecvPropInt("m_iViewModelIndex", WEAPON_OFFSET(m_iViewModelIndex)),
	MakeRecvPropInt("m_iWorldModelIndex", WEAPON_OFFSET(m_iWorldModelIndex)),
	MakeRecvPropInt("m_iState", WEAPON_OFFSET(m_iState)),
	MakeRecvPropEHandle("m_hOwner", WEAPON_OFFSET(m_hOwner)),
RECEIVE_TABLE_END(DT_BaseCombatWeapon);

#undef WEAPON_OFFSET

CLIENT_NETCLASS_REGISTER(C_BaseCombatWeapon, DT_BaseCombatWeapon, CBaseCombatWeapon)

RecvPropTable *C_BaseCombatWeapon::GetRecvTable()
{
	return &DT_BaseCombatWeapon;
}

// The attack times carry a tolerance of 0.001, so a predicted time 0.0005 away from the received
// one still matches, while one 0.002 away does not. The entries from m_bInReload down have no
// networked flag and no receive entry above.
PREDDESC_BEGIN(C_BaseCombatWeapon)
	PREDDESC_MEMBER(m_nNextThinkTick, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_hOwner, FIELD_EHANDLE, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_iState, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_iViewModelIndex, FIELD_INTEGER, FIELDFLAG_NETWORKED | FIELDFLAG_MODEL_NUMBER),
	PREDDESC_MEMBER(m_iWorldModelIndex, FIELD_INTEGER, FIELDFLAG_NETWORKED | FIELDFLAG_MODEL_NUMBER),
	PREDDESC_MEMBER_TOLERANT(m_flNextPrimaryAttack, FIELD_FLOAT, FIELDFLAG_NETWORKED, 0.001f),
	PREDDESC_MEMBER_TOLERANT(m_flNextSecondaryAttack, FIELD_FLOAT, FIELDFLAG_NETWORKED, 0.001f),
	PREDDESC_MEMBER_TOLERANT(m_flTimeWeaponIdle, FIELD_FLOAT, FIELDFLAG_NETWORKED, 0.001f),
	PREDDESC_MEMBER(m_iPrimaryAmmoType, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_iSecondaryAmmoType, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_iClip1, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_iClip2, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_nViewModelIndex, FIELD_INTEGER, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flTimeWeaponIdle, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	DATADESC_MEMBER(m_bInReload, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bFireOnEmpty, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flNextEmptySoundTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_Activity, FIELD_INTEGER),
	DATADESC_MEMBER(m_fFireDuration, FIELD_FLOAT),
	DATADESC_MEMBER(m_iszName, FIELD_INTEGER),
	DATADESC_MEMBER(m_bFiresUnderwater, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_fMinRange1, FIELD_FLOAT),
	DATADESC_MEMBER(m_fMinRange2, FIELD_FLOAT),
	DATADESC_MEMBER(m_fMaxRange1, FIELD_FLOAT),
	DATADESC_MEMBER(m_fMaxRange2, FIELD_FLOAT),
	DATADESC_MEMBER(m_bReloadsSingly, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bRemoveable, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iPrimaryAmmoCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_iSecondaryAmmoCount, FIELD_INTEGER),
PREDDESC_END(C_BaseCombatWeapon)
