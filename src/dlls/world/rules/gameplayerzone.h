// CGamePlayerZone ("game_zone_player"): on "CountPlayersInZone" tells, player by
// player, who stands inside its brush volume and who does not, then the counts.
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/world/rules/ruleentity.h"

class CGamePlayerZone : public CRuleBrushEntity
{
public:
	CLASS_ALIASES(CGamePlayerZone, CRuleBrushEntity);
	DATADESC_DECLARE();

	void InputCountPlayersInZone(inputparams_t &params);
	// Whether a player box at the origin (ducked or standing) starts inside the zone's model.
	bool IsInZone(CBaseEntity *pPlayer);

	COutputNoValue m_OnPlayerInZone;
	COutputNoValue m_OnPlayerOutZone;
	COutputInteger m_PlayersInCount;
	COutputInteger m_PlayersOutCount;
};
