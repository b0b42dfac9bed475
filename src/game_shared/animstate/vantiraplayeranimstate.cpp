/*
 * Turns the player's speed, flags and animation events into the activities and sequences the base
 * animation state asks for. HandleAnimEvent only records an event; a recorded jump is advanced by
 * UpdateJumpPhase, which runs inside CalcMainActivity. CalcMainActivity is therefore no plain
 * query: a call can restart the main sequence or end the jump. The aim layer is chosen from the
 * stored main activity, so that must be settled first. Sequence names are resolved through
 * LookupNamedSequence, where -1 means none.
 */
#include "game_shared/animstate/vantiraplayeranimstate.h"

#ifdef CLIENT_DLL
#include "cl_dll/animation/c_baseanimatingoverlay.h"
#else
#include "dlls/entities/animation/baseanimatingoverlay.h"
#endif
#include "dlls/entities/base/entityflags.h"
#include "game_shared/animation/activity.h"

#include <new>

namespace
{
constexpr int VANTIRA_OVERLAY_LAYERS = 6;
constexpr float MAX_BODY_YAW = 90.0f;
constexpr float JUMP_GRACE_TIME = 0.2f;
constexpr float LANDING_CYCLE = 0.95f;
constexpr float IDLE_SPEED = 0.5f;
constexpr float RUN_SPEED = 130.0f;
constexpr float WALK_GROUND_SPEED = 65.0f;
constexpr float RUN_GROUND_SPEED = 150.0f;
constexpr int FL_CROUCHED = 0x2;
// The player animations that are events of the animation state.
constexpr int PLAYERANIM_JUMP = 2;
constexpr int PLAYERANIM_SPELL = 5;
constexpr int PLAYERANIM_SPELL_ATTACK = 6;
} // namespace

// The two numberings differ, so a player animation must pass through here before HandleAnimEvent:
// 5 becomes 0 and 6 becomes 1, while the jump is 2 in both.
int VantiraAnimEventForPlayerAnim(int playerAnim)
{
	switch (playerAnim)
	{
	case PLAYERANIM_JUMP:
		return VANTIRA_ANIMEVENT_JUMP;
	case PLAYERANIM_SPELL:
		return VANTIRA_ANIMEVENT_SPELL;
	case PLAYERANIM_SPELL_ATTACK:
		return VANTIRA_ANIMEVENT_SPELL_ATTACK;
	default:
		return -1;
	}
}

CVantiraPlayerAnimState::~CVantiraPlayerAnimState() = default;

IVantiraPlayerAnimState *CreateVantiraPlayerAnimState(CBaseAnimatingOverlay *pPlayer, LegAnimType_t legAnimKind,
													  bool bAimLayers)
{
	auto *pState = new (std::nothrow) CVantiraPlayerAnimState;
	if (!pState)
		return nullptr;
	AnimStateConfig config;
	config.m_flMaxBodyYaw = MAX_BODY_YAW;
	config.m_nLegAnimKind = legAnimKind;
	config.m_bAimLayers = bAimLayers;
	// Runs after construction, so virtual calls made from Init reach this class's overrides.
	pState->Init(pPlayer, config);
	return pState;
}

void CVantiraPlayerAnimState::HandleAnimEvent(int event)
{
	switch (event)
	{
	case VANTIRA_ANIMEVENT_SPELL:
	case VANTIRA_ANIMEVENT_SPELL_ATTACK:
		m_flSpellLayerCycle = 0.0f;
		m_nSpellLayerSequence = LookupNamedSequence(event == VANTIRA_ANIMEVENT_SPELL ? "tk_upper_spell"
																					 : "tk_upper_attack");
		m_bSpellLayerActive = m_nSpellLayerSequence != -1;
		break;
	case VANTIRA_ANIMEVENT_JUMP:
		m_bJumping = true;
		m_bJumpRising = true;
		// Defers the restart to the next UpdateJumpPhase, so the event itself leaves the main
		// sequence alone.
		m_bFirstJumpFrame = true;
		m_flJumpStartTime = AnimStateTime();
		break;
	default:
		break;
	}
}

void CVantiraPlayerAnimState::ClearAnimationState()
{
	m_bJumping = false;
	m_bJumpRising = false;
	m_bSpellLayerActive = false;
	CBasePlayerAnimState::ClearAnimationState();
}

void CVantiraPlayerAnimState::ClearLayers()
{
	ResetOverlayLayers(VANTIRA_OVERLAY_LAYERS);
}

bool CVantiraPlayerAnimState::UpdateJumpPhase()
{
	if (!m_bJumping)
		return false;
	if (m_bFirstJumpFrame)
	{
		m_bFirstJumpFrame = false;
		RestartMainSequence();
	}
	// For the first 0.2 seconds the ground flag is ignored, as a player just taking off may still
	// carry it. A jump at 10.0 can start landing only after 10.2.
	if (AnimStateTime() - m_flJumpStartTime > JUMP_GRACE_TIME)
	{
		if (m_bJumpRising)
		{
			if (m_pPlayer->GetFlags() & FL_GROUNDED)
			{
				m_bJumpRising = false;
				// Rewinds the cycle to 0; otherwise a hop already past 0.95 would end the landing
				// on the next call.
				RestartMainSequence();
			}
		}
		else if (m_pPlayer->GetCycle() > LANDING_CYCLE)
		{
			m_bJumping = false;
			RestartMainSequence();
		}
	}
	return m_bJumping;
}

int CVantiraPlayerAnimState::CalcMainActivity()
{
	const float speed = GetPlayerSpeed2D();
	// Tested before crouching and speed, so a running jump overrides both; on the call that ends
	// it, the ground activities below apply at once.
	if (UpdateJumpPhase())
		return m_bJumpRising ? ACT_HOP : ACT_LAND;
	if (m_pPlayer->GetFlags() & FL_CROUCHED)
		return speed > IDLE_SPEED ? ACT_RUN_CROUCH : ACT_CROUCHIDLE;
	if (speed <= IDLE_SPEED)
		return ACT_IDLE;
	return speed > RUN_SPEED ? ACT_RUN : ACT_WALK;
}

int CVantiraPlayerAnimState::CalcAimLayerSequence(float &, float &, bool bForceIdle)
{
	switch (m_eMainActivity)
	{
	case ACT_WALK:
	case ACT_IDLETORUN:
	case ACT_RUNTOIDLE:
		return LookupNamedSequence(bForceIdle ? "run_upper" : "walk_upper");
	case ACT_HOP:
		return LookupNamedSequence("jump_up");
	case ACT_LAND:
		return bForceIdle ? LookupNamedSequence("jump_down") : -1;
	default:
		return LookupNamedSequence("run_upper");
	}
}

float CVantiraPlayerAnimState::GetCurrentMaxGroundSpeed()
{
	// Goes by the sequence the model is playing, not by m_eMainActivity.
	switch (m_pPlayer->SequenceActivity(m_pPlayer->GetSequence()))
	{
	case ACT_IDLE:
	case ACT_WALK:
		return WALK_GROUND_SPEED;
	case ACT_RUN:
		return RUN_GROUND_SPEED;
	default:
		return 0.0f;
	}
}

int CVantiraPlayerAnimState::SpellSequenceFor(int event)
{
	if (event == VANTIRA_ANIMEVENT_SPELL)
		return LookupNamedSequence("tk_upper_spell");
	if (event == VANTIRA_ANIMEVENT_SPELL_ATTACK)
		return LookupNamedSequence("tk_upper_attack");
	return 0;
}

int CVantiraPlayerAnimState::LookupNamedSequence(const char *pszName)
{
	const int sequence = m_pPlayer ? m_pPlayer->FindSequence(pszName) : -1;
	if (sequence >= 0)
		return sequence;
	// Called only for its warning; its result of 0 is dropped because 0 is also a valid sequence
	// index.
	CalcSequenceIndex("%s", pszName);
	return -1;
}
