// The player's side of its animation state: the per-command update and the
// animation events it hands to the state and to the clients.
#include "dlls/player/animstate/vantiraplayeranimstate.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerhelperentities.h"

namespace
{
// The animation types that are events of the animation state.
constexpr int PLAYERANIM_JUMP = 2;
constexpr int PLAYERANIM_SPELL = 5;
constexpr int PLAYERANIM_SPELL_ATTACK = 6;
} // namespace

void CBasePlayer::DoAnimationEvent(int playerAnim)
{
	int event = 0;
	switch (playerAnim)
	{
	case PLAYERANIM_JUMP:
		event = VANTIRA_ANIMEVENT_JUMP;
		break;
	case PLAYERANIM_SPELL:
		event = VANTIRA_ANIMEVENT_SPELL;
		break;
	case PLAYERANIM_SPELL_ATTACK:
		event = VANTIRA_ANIMEVENT_SPELL_ATTACK;
		break;
	default:
		return;
	}
	if (auto *pState = dynamic_cast<IVantiraPlayerAnimState *>(m_pPlayerAnimState))
		pState->HandleAnimEvent(event);
	TE_PlayerAnimEvent(this, playerAnim);
}

void CBasePlayer::UpdatePlayerAnimState()
{
	if (GetSequence() == -1)
		SetSequence(0);
	if (m_pPlayerAnimState)
	{
		const QAngle &eyes = EyeAngles();
		m_pPlayerAnimState->Update(eyes.y, eyes.x);
	}
}
