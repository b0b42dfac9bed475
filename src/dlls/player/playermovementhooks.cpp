// The player's side of the shared movement's animation call in this first
// form: the player has no animation of its own yet.
#include "dlls/player/baseplayer.h"

void CBasePlayer::SetAnimation(int)
{
}
