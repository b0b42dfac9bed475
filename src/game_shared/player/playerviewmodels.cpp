// The player's view models: placed at its eyes each command (and, on the
// client, each drawn frame) and flashing with the weapon in hand.
#include "game_shared/weapons/weaponaccess.h"

namespace
{
// A player has a view model for each hand.
constexpr int PLAYERVIEWMODELS_COUNT = 2;
} // namespace

void CBasePlayer::CalcViewModelView(const Vector &eyePosition, const QAngle &eyeAngles)
{
	for (int i = 0; i < PLAYERVIEWMODELS_COUNT; ++i)
	{
		if (CBaseViewModel *pViewModel = weapons::PlayerViewModel(this, i))
			pViewModel->CalcViewModelView(this, eyePosition, eyeAngles);
	}
}

#ifdef CLIENT_DLL
void CBasePlayer::DoMuzzleFlash()
{
	for (int i = 0; i < PLAYERVIEWMODELS_COUNT; ++i)
	{
		if (CBaseViewModel *pViewModel = weapons::PlayerViewModel(this, i))
			pViewModel->DoMuzzleFlash();
	}
	BaseClass::DoMuzzleFlash();
}
#else
void CBasePlayer::BumpMuzzleFlashParity()
{
	for (int i = 0; i < PLAYERVIEWMODELS_COUNT; ++i)
	{
		if (CBaseViewModel *pViewModel = weapons::PlayerViewModel(this, i))
			pViewModel->BumpMuzzleFlashParity();
	}
	BaseClass::BumpMuzzleFlashParity();
}
#endif
