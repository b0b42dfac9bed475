/*
 * Converts the local player's pointer to its base entity type, which needs the full player class.
 */
#include "cl_dll/clientframework/player/localplayer.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"

C_BaseEntity *GetLocalPlayerEntity()
{
	return C_BasePlayer::GetLocalPlayer();
}
