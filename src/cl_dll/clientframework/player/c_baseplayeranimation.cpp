// The player's side of its animation state on the client: the update from the
// client's per-frame animation and the animation events the server sends.
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/animstate/vantiraplayeranimstate.h"

void C_BasePlayer::UpdateClientSideAnimation()
{
	if (m_pAnimState)
	{
		const QAngle &eyes = EyeAngles();
		m_pAnimState->Update(eyes.y, eyes.x);
	}
	BaseClass::UpdateClientSideAnimation();
}

void C_BasePlayer::DoAnimationEvent(int playerAnim)
{
	const int event = VantiraAnimEventForPlayerAnim(playerAnim);
	if (event < 0)
		return;
	if (auto *pState = dynamic_cast<IVantiraPlayerAnimState *>(m_pAnimState))
		pState->HandleAnimEvent(event);
}
