// The rules' placement of a spawning player at its spawn spot.
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"

// Raises the player one unit above the spot's origin, so height 64 becomes 65, and clears velocity
// and view punch left from before. Without a spot the player stays unchanged.
CBaseEntity *CGameRules::GetPlayerSpawnSpot(CBasePlayer *pPlayer)
{
	CBaseEntity *pSpot = pPlayer->SelectSpawnPoint();
	if (!pSpot)
		return nullptr;
	pPlayer->SetLocalOrigin(pSpot->GetAbsOrigin() + Vector(0, 0, 1));
	pPlayer->SetAbsVelocity(Vector(0, 0, 0));
	pPlayer->SetLocalAngles(pSpot->GetLocalAngles());
	pPlayer->SetPunchAngle(Vector(0, 0, 0));
	pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_vecPunchAngleVel, Vector(0, 0, 0));
	pPlayer->ForceEyeAngles(pSpot->GetLocalAngles());
	return pSpot;
}
