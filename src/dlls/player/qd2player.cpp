// CQD2_Player: the player class the game creates for each client, "player".
#include "dlls/player/qd2player.h"

#include "dlls/entities/mapload/entityfactory.h"

LINK_ENTITY_TO_CLASS(player, CQD2_Player);

void respawn(CBaseEntity *pEntity, bool)
{
	if (CBasePlayer *pPlayer = ToBasePlayer(pEntity))
		pPlayer->Spawn();
}
