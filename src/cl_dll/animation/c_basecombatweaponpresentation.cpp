// How the client shows a weapon: its world model only where no view model
// shows it, its shadow, its state when it leaves the transmitted set, and the
// bookkeeping of its state word across network updates.
#include "cl_dll/animation/c_basecombatweapon.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/effectutil.h"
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

bool LocalPlayerWatchesThroughEyesOf(C_BaseEntity *pOwner)
{
	C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
	return pLocal && pLocal->GetObserverMode() == WEAPON_OBSERVER_IN_EYE && pLocal->GetObserverTarget() == pOwner;
}
} // namespace

ENTITY_FACTORY(game_weapon_manager, CGameWeaponManager);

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
