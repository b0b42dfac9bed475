/*
 * Sorts the connected players into those inside and those outside this entity's volume when an
 * input asks for it. Each player's own output fires during the walk, and the two totals follow
 * once it is complete.
 */
#include "dlls/world/rules/gameplayerzone.h"

#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// The player's ducking bit of its flags word.
constexpr int ZONE_PLAYER_DUCKING = 0x2;
} // namespace

ENTITY_FACTORY(game_zone_player, CGamePlayerZone);

DATADESC_BEGIN(CGamePlayerZone)
	DATADESC_OUTPUT(m_OnPlayerInZone, "OnPlayerInZone"),
	DATADESC_OUTPUT(m_OnPlayerOutZone, "OnPlayerOutZone"),
	DATADESC_OUTPUT(m_PlayersInCount, "PlayersInCount"),
	DATADESC_OUTPUT(m_PlayersOutCount, "PlayersOutCount"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "CountPlayersInZone", InputCountPlayersInZone),
DATADESC_END(CGamePlayerZone)

bool CGamePlayerZone::IsInZone(CBaseEntity *pPlayer)
{
	// Without the trace interface every player counts as outside.
	if (!g_pEngineTrace)
		return false;
	// A ducking player is tested with the smaller hull, so the box matches the player's stance.
	const int hull = (pPlayer->GetFlags() & ZONE_PLAYER_DUCKING) ? HULL_SMALL_CENTERED : HULL_HUMAN;
	const Vector &origin = pPlayer->GetAbsOrigin();
	raydesc_t ray;
	// Start and end are the same point, so nothing is swept: the trace only tells whether the
	// player's box already overlaps the volume, which is what starting solid means.
	ray.Init(origin, origin, AI_HullMins(hull), AI_HullMaxs(hull));
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	g_pEngineTrace->ClipRayToEntity(ray, MASK_EVERY_CONTENTS, this, &trace);
	return trace.m_bStartSolid;
}

void CGamePlayerZone::InputCountPlayersInZone(inputparams_t &params)
{
	// A refused activator gets no outputs at all, not even totals of zero.
	if (!CanFireForActivator(params.pActivator))
		return;
	int playersIn = 0;
	int playersOut = 0;
	// Player indexes start at 1. Empty slots join neither total: with 8 slots, 3 players inside
	// and 2 outside, the totals are 3 and 2.
	for (int i = 1; i <= MaxClients(); ++i)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(i);
		if (!pPlayer)
			continue;
		if (IsInZone(pPlayer))
		{
			++playersIn;
			m_OnPlayerInZone.FireOutput(pPlayer, this);
		}
		else
		{
			++playersOut;
			m_OnPlayerOutZone.FireOutput(pPlayer, this);
		}
	}
	m_PlayersInCount.Set(playersIn, params.pActivator, this);
	m_PlayersOutCount.Set(playersOut, params.pActivator, this);
}
