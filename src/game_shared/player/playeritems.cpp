// The player's item frame before each command's movement.
#include "dlls/player/baseplayer.h"

void CBasePlayer::ItemPreFrame()
{
	PlayerUse();
}
