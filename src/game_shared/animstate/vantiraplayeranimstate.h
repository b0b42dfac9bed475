// CVantiraPlayerAnimState: the game's player animation state. It chooses the
// main activity (idle, walk, run, crouch, hop, land), the upper-body sequence
// of the aim layer, the ground speed of the main sequence, and reacts to the
// player's animation events (the spell's cast and attack, the jump).
#pragma once

#include "game_shared/animstate/playeranimstate.h"

// The game's own operation on the animation state.
class IVantiraPlayerAnimState : public virtual IPlayerAnimState
{
public:
	// 0 cast, 1 spell attack, 2 jump; others do nothing.
	virtual void HandleAnimEvent(int event) = 0;

protected:
	~IVantiraPlayerAnimState() = default;
};

// The animation events of IVantiraPlayerAnimState.
enum VantiraAnimEvent_t
{
	VANTIRA_ANIMEVENT_SPELL = 0,
	VANTIRA_ANIMEVENT_SPELL_ATTACK = 1,
	VANTIRA_ANIMEVENT_JUMP = 2,
};

// The animation-state event of a player animation both libraries play: the
// jump (2), the spell's cast (5) and its attack (6); -1 for any other, which
// the state ignores.
int VantiraAnimEventForPlayerAnim(int playerAnim);

class CVantiraPlayerAnimState : public CBasePlayerAnimState, public IVantiraPlayerAnimState
{
public:
	~CVantiraPlayerAnimState() override;

	void HandleAnimEvent(int event) override;
	void ClearAnimationState() override;

	// Six overlay layers, each in order 15.
	void ClearLayers() override;
	int CalcMainActivity() override;
	int CalcAimLayerSequence(float &cycle, float &weight, bool bForceIdle) override;
	// 65 for an idle or walking main sequence, 150 for a running one, else 0.
	float GetCurrentMaxGroundSpeed() override;
	// The sequence of the spell gesture for the event: cast 0, attack 1, else 0.
	int SpellSequenceFor(int event);

	bool IsJumping() const { return m_bJumping; }
	bool IsJumpRising() const { return m_bJumpRising; }
	bool IsSpellLayerActive() const { return m_bSpellLayerActive; }
	int GetSpellLayerSequence() const { return m_nSpellLayerSequence; }

private:
	// The jump's phases; whether a jump animation still runs.
	bool UpdateJumpPhase();
	// The named sequence's index; -1, with the base's warning, when the model lacks it.
	int LookupNamedSequence(const char *pszName);

	bool m_bJumping = false;
	bool m_bJumpRising = false;
	bool m_bFirstJumpFrame = false;
	float m_flJumpStartTime = 0.0f;
	bool m_bSpellLayerActive = false;
	int m_nSpellLayerSequence = -1;
	float m_flSpellLayerCycle = 0.0f;
};

// Creates the game's animation state for the player, initialised with a
// maximum body yaw of 90; null when it cannot be made.
IVantiraPlayerAnimState *CreateVantiraPlayerAnimState(CBaseAnimatingOverlay *pPlayer, LegAnimType_t legAnimKind,
													  bool bAimLayers);
