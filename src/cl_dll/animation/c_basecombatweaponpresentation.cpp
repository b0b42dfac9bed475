// How the client shows a weapon: its world model only where no view model
// shows it, its shadow, its state when it leaves the transmitted set, the
// bookkeeping of its state word across network updates with the HUD's
// pick-up notice, and its crosshair in the HUD.
#include "cl_dll/animation/c_basecombatweapon.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/effectutil.h"
#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudweaponselection.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// The level's weapon manager is the server's; on the client its name only
// resolves, to an entity that does nothing.
class CGameWeaponManager final : public C_BaseEntity
{
};

// The observer mode that watches through the target's eyes.
constexpr int WEAPON_OBSERVER_IN_EYE = 3;
// Below this field of view the player looks through a zoom and the zoomed crosshairs apply.
constexpr float WEAPON_UNZOOMED_FOV = 90.0f;

bool LocalPlayerWatchesThroughEyesOf(C_BaseEntity *pOwner)
{
	C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
	return pLocal && pLocal->GetObserverMode() == WEAPON_OBSERVER_IN_EYE && pLocal->GetObserverTarget() == pOwner;
}
} // namespace

ENTITY_FACTORY(game_weapon_manager, CGameWeaponManager);

void C_BaseCombatWeapon::Redraw()
{
	if (!g_pClientMode || g_pClientMode->ShouldDrawCrosshair())
		DrawCrosshair();
}

void C_BaseCombatWeapon::DrawCrosshair()
{
	// Only the local player's own weapon sets the crosshair.
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer || !IsCarriedByLocalPlayer())
		return;
	CHudCrosshair *pCrosshair = FindHudElement<CHudCrosshair>("CHudCrosshair");
	if (!pCrosshair)
		return;
	// Using an in-world panel, the player points at it with the arrow.
	if (pPlayer->m_hActiveScreen.Get())
	{
		pCrosshair->SetCrosshair(gHUD.GetIcon("arrow"), gHUD.m_clrNormal);
		return;
	}
	const bool bOnTarget = m_iState == WEAPON_IS_ONTARGET;
	const CHudTexture *pTexture = nullptr;
	Color clr;
	if (pPlayer->GetFOV() >= WEAPON_UNZOOMED_FOV)
	{
		pTexture = bOnTarget && GetSpriteAutoaim() ? GetSpriteAutoaim() : GetSpriteCrosshair();
		clr = gHUD.m_clrNormal;
		clr[3] = 255;
	}
	else
	{
		pTexture = bOnTarget && GetSpriteZoomedAutoaim() ? GetSpriteZoomedAutoaim() : GetSpriteZoomedCrosshair();
		clr = Color(255, 255, 255, 255);
	}
	if (!pTexture)
	{
		pCrosshair->ResetCrosshair();
		return;
	}
	pCrosshair->SetCrosshair(pTexture, clr);
}

bool C_BaseCombatWeapon::IsCarriedByLocalPlayer()
{
	C_BaseEntity *pOwner = m_hOwner.Get();
	return pOwner && pOwner == C_BasePlayer::GetLocalPlayer();
}

bool C_BaseCombatWeapon::IsActiveByLocalPlayer()
{
	return IsCarriedByLocalPlayer() && m_iState == WEAPON_IS_ACTIVE;
}

void C_BaseCombatWeapon::SetDormant(bool bDormant)
{
	if (!IsDormant() && bDormant && !IsCarriedByLocalPlayer())
		Holster(nullptr);
	BaseClass::SetDormant(bDormant);
}

void C_BaseCombatWeapon::OnRestore()
{
	BaseClass::OnRestore();
	m_bRestoredAsOwned = IsCarriedByLocalPlayer();
}

ShadowType_t C_BaseCombatWeapon::ShadowCastType()
{
	if (!m_hOwner.Get())
		return SHADOWTYPE_SILHOUETTE;
	if (IsCarriedByLocalPlayer() || m_iState == WEAPON_IS_CARRIED_BY_PLAYER)
		return SHADOWTYPE_NONE;
	return SHADOWTYPE_SILHOUETTE;
}

bool C_BaseCombatWeapon::ShouldDraw()
{
	if (m_iWorldModelIndex == 0)
		return false;
	if (IsCarriedByLocalPlayer())
		return IsActiveByLocalPlayer() && g_pInput && g_pInput->CameraIsThirdPerson();
	C_BaseEntity *pOwner = m_hOwner.Get();
	if (pOwner && pOwner->IsPlayer())
		return m_iState == WEAPON_IS_ACTIVE;
	return true;
}

int C_BaseCombatWeapon::DrawModel(int flags)
{
	C_BaseEntity *pOwner = m_hOwner.Get();
	if (pOwner && LocalPlayerWatchesThroughEyesOf(pOwner))
		return 0;
	return BaseClass::DrawModel(flags);
}

void C_BaseCombatWeapon::NotifyShouldTransmit(ShouldTransmitState_t state)
{
	BaseClass::NotifyShouldTransmit(state);
	if (state == TRANSMIT_STOPS && m_iState == WEAPON_IS_ACTIVE)
		m_iState = WEAPON_IS_CARRIED_BY_PLAYER;
}

void C_BaseCombatWeapon::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// The local player's weapon that just became carried is a pick-up for the HUD, unless it came with a
	// restored game.
	if (IsCarriedByLocalPlayer() && m_iState != WEAPON_NOT_CARRIED && m_iPrevState == WEAPON_NOT_CARRIED &&
		ShouldNotifyPickup())
	{
		if (CBaseHudWeaponSelection *pSelection = GetHudWeaponSelection())
			pSelection->OnWeaponPickup(this);
	}
	// Whoever carries it, the weapon itself shows its world model: the local
	// player's is drawn only in third person (the view model shows it in first
	// person), and the view model's sequences and their first-person muzzle
	// flashes are the view model's own.
	SetModelIndex(m_iWorldModelIndex);
	UpdateVisibility();
	m_iPrevState = m_iState;
	m_bRestoredAsOwned = false;
}

void C_BaseCombatWeapon::MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType)
{
	C_BaseCombatCharacter *pOwner = GetOwner();
	if (!pOwner)
	{
		BaseClass::MakeTracer(tracerStart, trace, tracerType);
		return;
	}
	if (tracerType != TRACER_LINE && tracerType != TRACER_LINE_AND_WHIZ)
		return;
	const bool multiplayer = GameUsesMultiplayerRules();
	UTIL_Tracer(tracerStart, trace.m_vecEndPos, multiplayer ? entindex() : pOwner->entindex(), multiplayer ? 0 : -1,
				0.0f, tracerType == TRACER_LINE_AND_WHIZ, GetTracerType());
}
