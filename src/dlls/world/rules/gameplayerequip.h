// CGamePlayerEquip ("game_player_equip"): gives a player the items its keys name
// (a key is an item class name, optionally followed by '#' and anything; its
// value is how many), when used or, without spawn flag 1, when touched.
#pragma once

#include "dlls/world/rules/ruleentity.h"

class CGamePlayerEquip : public CRulePointEntity
{
public:
	CLASS_ALIASES(CGamePlayerEquip, CRulePointEntity);
	DATADESC_DECLARE();

	// Spawn flag: equips only when used; touching does nothing.
	static constexpr int kPlayerEquipFlagUseOnly = 0x1;

	static constexpr int MAX_EQUIP = 32;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Touch(CBaseEntity *pOther) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void EquipPlayer(CBaseEntity *pEntity);

	string_t m_weaponNames[MAX_EQUIP];
	int m_weaponCount[MAX_EQUIP] = {};
};
