/*
 * Lets one player at a time work a control panel: movement and attack buttons become outputs
 * instead of play. InputActivate takes the player, optionally freezes them and puts their weapon
 * away, and starts Think, which then runs on every tick. Think fires one output per fresh press
 * and keeps four axis values up to date from the held buttons. Deactivate undoes the setup and is
 * reached from the input, from Think's own checks and from removal of the entity.
 */
#include "dlls/world/gameui.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
// The player's flag while a game_ui has its controls.
constexpr int PLAYER_FL_CONTROLS_TAKEN = 0x8;
// The HUD-hide bit set while the player's weapon is put away.
constexpr int HIDEHUD_WEAPON_PUT_AWAY = 0x1;

void SetHideHUDBit(CBasePlayer *pPlayer, bool bSet)
{
	// Only this one bit changes, so other reasons for hiding parts of the HUD stay in force.
	const int hideHUD = bSet ? (pPlayer->m_Local.m_iHideHUD | HIDEHUD_WEAPON_PUT_AWAY)
							 : (pPlayer->m_Local.m_iHideHUD & ~HIDEHUD_WEAPON_PUT_AWAY);
	pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_iHideHUD, hideHUD);
}
} // namespace

ENTITY_FACTORY(game_ui, CGameUI);

DATADESC_BEGIN(CGameUI)
	DATADESC_KEY(m_flFieldOfView, FIELD_FLOAT, "FieldOfView"),
	DATADESC_MEMBER(m_hSaveWeapon, FIELD_EHANDLE),
	DATADESC_OUTPUT(m_playerOn, "PlayerOn"),
	DATADESC_OUTPUT(m_playerOff, "PlayerOff"),
	DATADESC_OUTPUT(m_pressedMoveLeft, "PressedMoveLeft"),
	DATADESC_OUTPUT(m_pressedMoveRight, "PressedMoveRight"),
	DATADESC_OUTPUT(m_pressedForward, "PressedForward"),
	DATADESC_OUTPUT(m_pressedBack, "PressedBack"),
	DATADESC_OUTPUT(m_pressedAttack, "PressedAttack"),
	DATADESC_OUTPUT(m_pressedAttack2, "PressedAttack2"),
	DATADESC_OUTPUT(m_xaxis, "XAxis"),
	DATADESC_OUTPUT(m_yaxis, "YAxis"),
	DATADESC_OUTPUT(m_attackaxis, "AttackAxis"),
	DATADESC_OUTPUT(m_attack2axis, "Attack2Axis"),
	DATADESC_MEMBER(m_bForceUpdate, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_player, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Deactivate", InputDeactivate),
DATADESC_END(CGameUI)

void CGameUI::InputActivate(inputparams_t &params)
{
	CBasePlayer *pCurrent = m_player;
	// While a player is in control, activation by anyone else is ignored; the same player may
	// activate again.
	if (pCurrent && pCurrent != params.pActivator)
		return;
	if (CBasePlayer *pPlayer = ToBasePlayer(params.pActivator))
	{
		m_player = pPlayer;
		m_playerOn.FireOutput(pPlayer, this);
		SetNextThink(CurrentTime());
		if (HasSpawnFlags(kGameUiFlagFreezePlayer))
			pPlayer->AddFlag(PLAYER_FL_ON_CONTROLS);
		if (HasSpawnFlags(kGameUiFlagHideWeapon))
		{
			SetHideHUDBit(pPlayer, true);
			if (CBaseCombatWeapon *pWeapon = pPlayer->GetActiveWeapon())
			{
				// Remembered before the active weapon is cleared, because Deactivate switches back
				// to it.
				m_hSaveWeapon = pWeapon;
				pWeapon->Holster();
				pPlayer->SetActiveWeapon(nullptr);
				pPlayer->RemoveViewModels();
			}
		}
	}
	// Makes the next Think send all four axes, even those whose value has not changed.
	m_bForceUpdate = true;
}

void CGameUI::InputDeactivate(inputparams_t &params)
{
	Deactivate(params.pActivator);
}

void CGameUI::Deactivate(CBaseEntity *pActivator)
{
	CBasePlayer *pPlayer = m_player;
	// Only the controlling player can end the session. Since m_player is cleared at the end, a
	// second call does nothing.
	if (!pPlayer || pPlayer != pActivator)
		return;
	if (HasSpawnFlags(kGameUiFlagFreezePlayer))
		pPlayer->RemoveFlag(PLAYER_FL_ON_CONTROLS);
	if (HasSpawnFlags(kGameUiFlagHideWeapon))
	{
		SetHideHUDBit(pPlayer, false);
		// The view model went with the weapon; the player's first one comes back
		// for the weapon drawn again (a player gets it only at spawn).
		pPlayer->CreateViewModel(0);
		if (CBaseCombatWeapon *pSaved = m_hSaveWeapon)
		{
			pPlayer->Weapon_Switch(pSaved, 0);
			m_hSaveWeapon = nullptr;
		}
		if (CBaseCombatWeapon *pActive = pPlayer->GetActiveWeapon())
			pActive->Deploy();
	}
	m_playerOff.FireOutput(pPlayer, this);
	// Returned to 0 so that whatever the axes drive does not keep the last held direction.
	for (COutputFloat *pAxis : {&m_xaxis, &m_yaxis, &m_attackaxis, &m_attack2axis})
		pAxis->Set(0.0f, pPlayer, this);
	m_player = nullptr;
	SetNextThink(-1.0f);
}

void CGameUI::UpdateOnRemove()
{
	// Removing the entity must not leave the player frozen or without a weapon.
	if (CBasePlayer *pPlayer = m_player)
		Deactivate(pPlayer);
	BaseClass::UpdateOnRemove();
}

void CGameUI::UpdateAxis(COutputFloat &axis, float flValue, CBasePlayer *pPlayer)
{
	if (m_bForceUpdate || axis.Get() != flValue)
		axis.Set(flValue, pPlayer, this);
}

void CGameUI::Think()
{
	CBasePlayer *pPlayer = m_player;
	if (!pPlayer)
	{
		SetNextThink(-1.0f);
		return;
	}
	// The key is the cosine of the largest angle between the view and the direction to this
	// entity: 0.5 allows 60 degrees. At -1 or below the test is off.
	if (m_flFieldOfView > -1.0f)
	{
		Vector forward;
		pPlayer->EyeVectors(&forward);
		Vector toUI = GetAbsOrigin() - pPlayer->WorldSpaceCenter();
		// Both vectors need unit length for the dot product to be that cosine.
		VectorNormalize(toUI);
		if (DotProduct(forward, toUI) < m_flFieldOfView)
		{
			Deactivate(pPlayer);
			return;
		}
	}
	pPlayer->AddFlag(PLAYER_FL_CONTROLS_TAKEN);
	// Scheduled before the button checks, since Deactivate cancels the think and its -1 has to be
	// the last value set.
	SetNextThink(CurrentTime());

	const int pressed = pPlayer->m_afButtonPressed;
	// Tested before the outputs, so the press that leaves the panel fires no press output.
	if (((pressed & BUTTON_USE) && HasSpawnFlags(kGameUiFlagUseDeactivates)) ||
		((pressed & BUTTON_JUMP) && HasSpawnFlags(kGameUiFlagJumpDeactivates)))
	{
		Deactivate(pPlayer);
		return;
	}
	const struct
	{
		int button;
		// A reference, so that the entity's own output fires and not a copy.
		COutputNoValue &output;
	} presses[] = {{BUTTON_MOVERIGHT, m_pressedMoveRight}, {BUTTON_MOVELEFT, m_pressedMoveLeft},
				   {BUTTON_FORWARD, m_pressedForward},     {BUTTON_BACK, m_pressedBack},
				   {BUTTON_ATTACK, m_pressedAttack},       {BUTTON_ATTACK2, m_pressedAttack2}};
	for (const auto &press : presses)
	{
		if (pressed & press.button)
			press.output.FireOutput(pPlayer, this);
	}

	const int held = pPlayer->m_nButtons;
	// Axes follow held buttons, not fresh presses. With both directions held, right wins over left
	// and forward over back.
	const float flX = (held & BUTTON_MOVERIGHT) ? 1.0f : ((held & BUTTON_MOVELEFT) ? -1.0f : 0.0f);
	const float flY = (held & BUTTON_FORWARD) ? 1.0f : ((held & BUTTON_BACK) ? -1.0f : 0.0f);
	UpdateAxis(m_xaxis, flX, pPlayer);
	UpdateAxis(m_yaxis, flY, pPlayer);
	UpdateAxis(m_attackaxis, (held & BUTTON_ATTACK) ? 1.0f : 0.0f, pPlayer);
	UpdateAxis(m_attack2axis, (held & BUTTON_ATTACK2) ? 1.0f : 0.0f, pPlayer);
	m_bForceUpdate = false;
}
