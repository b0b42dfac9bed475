// The player's side of its animation state: the per-command update and the
// animation events it hands to the state and to the clients.
#include "game_shared/animstate/vantiraplayeranimstate.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerhelperentities.h"

void CBasePlayer::DoAnimationEvent(int playerAnim)
{
	const int event = VantiraAnimEventForPlayerAnim(playerAnim);
	if (event < 0)
		return;
	if (auto *pState = dynamic_cast<IVantiraPlayerAnimState *>(m_pAnimState))
		pState->HandleAnimEvent(event);
	TE_PlayerAnimEvent(this, playerAnim);
}

void CBasePlayer::UpdatePlayerAnimState()
{
	if (GetSequence() == -1)
		SetSequence(0);
	if (m_pAnimState)
	{
		const QAngle &eyes = EyeAngles();
		m_pAnimState->Update(eyes.y, eyes.x);
	}
}
