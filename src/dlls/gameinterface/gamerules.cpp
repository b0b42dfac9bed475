#include "dlls/gameinterface/gamerules.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/ammodef.h"

CGameRules *g_pGameRules = nullptr;

bool CGameRules::ShouldCollide(int, int) const
{
	return true;
}

void CGameRules::TraceEntityMove(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								 traceresult_t *pTrace)
{
	UTIL_TraceEntity(pEntity, start, end, mask, pTrace);
}

float CGameRules::AmmoDamageFor(CBaseEntity *pAttacker, CBaseEntity *, int ammoType) const
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	bool byPlayer = pAttacker && pAttacker->IsPlayer();
	return static_cast<float>(byPlayer ? pAmmoDef->PlayerDamage(ammoType) : pAmmoDef->NpcDamage(ammoType));
}
