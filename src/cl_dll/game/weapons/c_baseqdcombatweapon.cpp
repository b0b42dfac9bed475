// The game's base weapon on the client: its receive table, network class,
// prediction description and map name.
#include "cl_dll/game/weapons/c_baseqdcombatweapon.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

ENTITY_FACTORY(baseqdcombatweapon, C_BaseQDCombatWeapon);

RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseQDCombatWeapon, DT_BaseCombatWeapon)
RECEIVE_TABLE_END(DT_BaseQDCombatWeapon);

CLIENT_NETCLASS_REGISTER(C_BaseQDCombatWeapon, DT_BaseQDCombatWeapon, CBaseQDCombatWeapon)

RecvPropTable *C_BaseQDCombatWeapon::GetRecvTable()
{
	return &DT_BaseQDCombatWeapon;
}

PREDDESC_BEGIN(C_BaseQDCombatWeapon)
PREDDESC_END(C_BaseQDCombatWeapon)
