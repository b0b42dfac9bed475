#include "dlls/gameinterface/gamerules.h"

CGameRules *g_pGameRules = nullptr;

bool CGameRules::ShouldCollide(int, int) const
{
	return true;
}
