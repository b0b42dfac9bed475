// CGameText ("game_text"): shows its message on the HUD ("HudMsg") to the
// activator, to the local player of a one-client game, or (spawn flag 1) to all.
#pragma once

#include "dlls/entities/util/playermessages.h"
#include "dlls/world/rules/ruleentity.h"

class CGameText : public CRulePointEntity
{
public:
	CLASS_ALIASES(CGameText, CRulePointEntity);
	DATADESC_DECLARE();

	// Spawn flag: shows the message to all players.
	static constexpr int kGameTextFlagAllPlayers = 0x1;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void InputDisplay(inputparams_t &params);
	void Display(CBaseEntity *pActivator);

	string_t m_iszMessage;
	HudTextParams m_textParms{};
};
