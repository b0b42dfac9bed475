// The combat character's receive table "DT_BaseCombatCharacter": the flexing
// entity's table and the weapon in hand. The player's table builds on it.
#include "cl_dll/animation/c_basecombatcharacter.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseCombatCharacter, DT_BaseFlex)
	MakeRecvPropEHandle("m_hActiveWeapon", static_cast<int>(offsetof(C_BaseCombatCharacter, m_hActiveWeapon))),
RECEIVE_TABLE_END(DT_BaseCombatCharacter);

RecvPropTable *C_BaseCombatCharacter::GetRecvTable()
{
	return &DT_BaseCombatCharacter;
}
