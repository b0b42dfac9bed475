// DT_BaseCombatWeapon: the models and state word for everyone; the clips,
// ammunition types and attack times only for the player who carries it.
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "ostrum1/network/sendproxyrecipients.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseAnimating;

namespace
{
// Nobody receives the table unless a player carries the weapon; then only that player.
const void *SendProxy_SendLocalWeaponDataTable(const SendProp *, const void *pStruct, const void *pData,
												CSendProxyRecipients *pRecipients)
{
	// The cast relies on the table entries below having offset 0, so that the structure handed in
	// is the weapon itself.
	const CBaseCombatCharacter *pOwner = static_cast<const CBaseCombatWeapon *>(pStruct)->GetOwner();
	// A null answer withholds the whole nested table, which is what happens for a weapon on the
	// ground or in an NPC's hands.
	if (!pOwner || !pOwner->IsPlayer())
		return nullptr;
	// Recipients are counted from 0 and player entities from 1, so the player with entity index 1
	// is recipient 0.
	pRecipients->SetOnly(pOwner->entindex() - 1);
	return pData;
}
} // namespace

// offsetof on a class that is not standard layout draws a GCC warning. The push here and the pop
// after the tables confine the silence to this stretch.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

#define WEAPON_OFFSET(member) static_cast<int>(offsetof(CBaseCombatWeapon, member))

SEND_TABLE_BEGIN(DT_LocalWeaponData)
	MakeSendPropInt("m_iClip1", WEAPON_OFFSET(m_iClip1), sizeof(int), 8, SENDFLAG_UNSIGNED, NetProxy_IntPlusOne),
	MakeSendPropInt("m_iClip2", WEAPON_OFFSET(m_iClip2), sizeof(int), 8, SENDFLAG_UNSIGNED, NetProxy_IntPlusOne),
	MakeSendPropInt("m_iPrimaryAmmoType", WEAPON_OFFSET(m_iPrimaryAmmoType), sizeof(int), 8),
	MakeSendPropInt("m_iSecondaryAmmoType", WEAPON_OFFSET(m_iSecondaryAmmoType), sizeof(int), 8),
	MakeSendPropInt("m_nViewModelIndex", WEAPON_OFFSET(m_nViewModelIndex), sizeof(int), 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_LocalWeaponData);

// Guarded by the same proxy as the table above, so the carrying player gets these values for each
// weapon carried, not just the one in hand. The times go as unscaled floats and the tick in a full
// 32 bits, so neither loses precision as the level runs on.
SEND_TABLE_BEGIN(DT_LocalActiveWeaponData)
	SendPropFloatNoScale("m_flNextPrimaryAttack", WEAPON_OFFSET(m_flNextPrimaryAttack), sizeof(float)),
	SendPropFloatNoScale("m_flNextSecondaryAttack", WEAPON_OFFSET(m_flNextSecondaryAttack), sizeof(float)),
	MakeSendPropInt("m_nNextThinkTick", WEAPON_OFFSET(m_nNextThinkTick), sizeof(int), 32),
	SendPropFloatNoScale("m_flTimeWeaponIdle", WEAPON_OFFSET(m_flTimeWeaponIdle), sizeof(float)),
SEND_TABLE_END(DT_LocalActiveWeaponData);

// The two nested tables sit at offset 0 and go through the proxy; the other entries have no such
// filter. The member names given as strings are what the receiving side matches, so a rename or a
// change of bit width must be made there too.
SEND_TABLE_BEGIN(DT_BaseCombatWeapon)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
	MakeSendPropDataTable("LocalWeaponData", 0, &DT_LocalWeaponData, SendProxy_SendLocalWeaponDataTable),
	MakeSendPropDataTable("LocalActiveWeaponData", 0, &DT_LocalActiveWeaponData, SendProxy_SendLocalWeaponDataTable),
	MakeSendPropInt("m_iViewModelIndex", WEAPON_OFFSET(m_iViewModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_iWorldModelIndex", WEAPON_OFFSET(m_iWorldModelIndex), sizeof(int), 11),
	MakeSendPropInt("m_iState", WEAPON_OFFSET(m_iState), sizeof(int), 8, SENDFLAG_UNSIGNED),
	SendPropEHandle("m_hOwner", WEAPON_OFFSET(m_hOwner)),
SEND_TABLE_END(DT_BaseCombatWeapon);

#undef WEAPON_OFFSET

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBaseCombatWeapon, DT_BaseCombatWeapon)
