// CGameUI ("game_ui"): lets a level take over a player's movement and attack
// keys. Once a player activates it, it reads that player's buttons every frame
// and turns them into outputs (presses as events, held keys as axis values from
// -1 to 1), until that player is let go.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"
#include "game_shared/entitylist/ehandle.h"

class CBasePlayer;
class CBaseCombatWeapon;
struct inputparams_t;

class CGameUI : public CBaseEntity
{
public:
	CLASS_ALIASES(CGameUI, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// Holds the player at the controls (PLAYER_FL_ON_CONTROLS) while in control.
	static constexpr int kGameUiFlagFreezePlayer = 32;
	// Hides the HUD and puts the player's weapon away while in control.
	static constexpr int kGameUiFlagHideWeapon = 64;
	// Pressing use ends control.
	static constexpr int kGameUiFlagUseDeactivates = 128;
	// Pressing jump ends control.
	static constexpr int kGameUiFlagJumpDeactivates = 256;

	void Think() override;
	// A game_ui removed while a player is in control lets that player go first.
	void UpdateOnRemove() override;
	// Ends control; nothing unless that player is the one in control.
	void Deactivate(CBaseEntity *pPlayer);

	void InputActivate(inputparams_t &params);
	void InputDeactivate(inputparams_t &params);

	float m_flFieldOfView = 0.0f;
	CHandle<CBaseCombatWeapon> m_hSaveWeapon;
	COutputNoValue m_playerOn;
	COutputNoValue m_playerOff;
	COutputNoValue m_pressedMoveLeft;
	COutputNoValue m_pressedMoveRight;
	COutputNoValue m_pressedForward;
	COutputNoValue m_pressedBack;
	COutputNoValue m_pressedAttack;
	COutputNoValue m_pressedAttack2;
	COutputFloat m_xaxis;
	COutputFloat m_yaxis;
	COutputFloat m_attackaxis;
	COutputFloat m_attack2axis;
	bool m_bForceUpdate = false;
	CHandle<CBasePlayer> m_player;

private:
	// Sets the axis output when it differs from its stored value or an update is forced.
	void UpdateAxis(COutputFloat &axis, float flValue, CBasePlayer *pPlayer);
};
