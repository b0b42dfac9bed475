#include "dlls/gameinterface/gamerules.h"

#include "dlls/entities/util/traces.h"

CGameRules *g_pGameRules = nullptr;
bool g_bIsGameOver = false;

void InstallGameRulesByMode()
{
	g_pGameRules = new CGameRules;
}

bool CGameRules::ShouldCollide(int, int) const
{
	return true;
}

void CGameRules::TraceEntityMove(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								 traceresult_t *pTrace)
{
	UTIL_TraceEntity(pEntity, start, end, mask, pTrace);
}
