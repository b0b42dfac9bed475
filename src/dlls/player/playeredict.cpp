/*
 * Requires for the player the edict index it already has.
 */
#include "dlls/player/baseplayer.h"

int CBasePlayer::RequiredEdictIndex() const
{
	return entindex();
}
