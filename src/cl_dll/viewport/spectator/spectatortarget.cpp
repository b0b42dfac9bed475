/*
 * Reads the local player's observer state afresh on each call, giving 0 when there is no local
 * player to ask.
 */
#include "cl_dll/viewport/spectator/spectatortarget.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"

int LocalObserverMode()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	return pPlayer ? pPlayer->GetObserverMode() : 0;
}

int SpectatedPlayerIndex()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	C_BaseEntity *pTarget = pPlayer ? pPlayer->GetObserverTarget() : nullptr;
	return pTarget ? pTarget->entindex() : 0;
}
