/*
 * Registers the weapon class under its entity name and as a network class whose send table holds
 * nothing beyond the nested base weapon table.
 */
#include "dlls/game/weapons/baseqdcombatweapon.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

extern SendPropTable DT_BaseCombatWeapon;

ENTITY_FACTORY(baseqdcombatweapon, CBaseQDCombatWeapon);

SEND_TABLE_BEGIN(DT_BaseQDCombatWeapon)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseCombatWeapon),
SEND_TABLE_END(DT_BaseQDCombatWeapon);

SERVER_NETCLASS_REGISTER(CBaseQDCombatWeapon, DT_BaseQDCombatWeapon)
