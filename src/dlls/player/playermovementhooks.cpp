// The player's side of the shared movement's calls in this first form: the
// player makes no footstep sounds and has no animation of its own yet.
#include "dlls/player/baseplayer.h"

void CBasePlayer::UpdateStepSound(const surfacedata_t *, const Vector &, const Vector &)
{
}

void CBasePlayer::PlayStepSound(const Vector &, const surfacedata_t *, float, bool)
{
}

void CBasePlayer::SetAnimation(int)
{
}
