// The combat character's receive table "DT_BaseCombatCharacter" and its network
// class "CBaseCombatCharacter": the flexing entity's table, the data only the
// character's own client gets (next attack, weapons carried) and the weapon in
// hand. The player's table builds on it.
#include "cl_dll/animation/c_basecombatcharacter.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

#define BCC_OFFSET(member) static_cast<int>(offsetof(C_BaseCombatCharacter, member))

RECEIVE_TABLE_BEGIN(DT_BCCLocalPlayerExclusive)
	MakeRecvPropFloat("m_flNextAttack", BCC_OFFSET(m_flNextAttack)),
	MakeRecvPropEHandle("m_hMyWeapons_element", BCC_OFFSET(m_hMyWeapons)),
	MakeRecvPropArray(MAX_COMBAT_WEAPONS, sizeof(CBaseEntityHandle), "m_hMyWeapons"),
RECEIVE_TABLE_END(DT_BCCLocalPlayerExclusive);

RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseCombatCharacter, DT_BaseFlex)
	MakeRecvPropDataTable("bcc_localdata", 0, 0, &DT_BCCLocalPlayerExclusive),
	MakeRecvPropEHandle("m_hActiveWeapon", static_cast<int>(offsetof(C_BaseCombatCharacter, m_hActiveWeapon))),
RECEIVE_TABLE_END(DT_BaseCombatCharacter);

CLIENT_NETCLASS_REGISTER(C_BaseCombatCharacter, DT_BaseCombatCharacter, CBaseCombatCharacter)

RecvPropTable *C_BaseCombatCharacter::GetRecvTable()
{
	return &DT_BaseCombatCharacter;
}
