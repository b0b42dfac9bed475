// The player's view models: placed at its eyes each command and flashing with
// the weapon in hand.
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "dlls/player/baseplayer.h"

void CBasePlayer::CalcViewModelView(const Vector &eyePosition, const QAngle &eyeAngles)
{
	for (int i = 0; i < 2; ++i)
	{
		if (CBaseViewModel *pViewModel = GetPlayerViewModel(this, i))
			pViewModel->CalcViewModelView(this, eyePosition, eyeAngles);
	}
}

void CBasePlayer::BumpMuzzleFlashParity()
{
	for (int i = 0; i < 2; ++i)
	{
		if (CBaseViewModel *pViewModel = GetPlayerViewModel(this, i))
			pViewModel->BumpMuzzleFlashParity();
	}
	BaseClass::BumpMuzzleFlashParity();
}
