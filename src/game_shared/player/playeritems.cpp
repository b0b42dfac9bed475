// The player's item frames around each command's movement and its weapon
// selection. The client runs them for its local player while it predicts the
// weapon in hand; the use key, impulses and held objects stay the server's.
#include "game_shared/weapons/weaponaccess.h"
#include "interfaces/globalvars.h"
#include "ostrum0/vprof.h"
#ifndef CLIENT_DLL
#include "dlls/physics/vehicles/iservervehicle.h"
#endif

namespace
{
#ifdef CLIENT_DLL
CBaseCombatWeapon *PlayerItemsActiveWeapon(const CBasePlayer &player)
{
	return ToBaseCombatWeapon(player.GetActiveWeapon());
}

CBaseCombatWeapon *PlayerItemsCarriedWeapon(const CBasePlayer &player, int slot)
{
	return ToBaseCombatWeapon(player.GetWeapon(slot));
}

int PlayerItemsWeaponSlots(const CBasePlayer &)
{
	return MAX_COMBAT_WEAPONS;
}

// The carried weapon of that class (by its map name) and sub-type, or null.
CBaseCombatWeapon *PlayerItemsFindWeapon(const CBasePlayer &player, const char *pszClassName, int subType)
{
	return player.Weapon_OwnsThisType(pszClassName, subType);
}

// The view model shown again when its weapon is taken in hand.
void PlayerItemsShowViewModel(CBaseViewModel &viewModel)
{
	viewModel.RemoveEffects(kEffectNoDraw);
	viewModel.UpdateVisibility();
}

// Whether the weapon in hand runs its frames here: only a predicted one.
bool PlayerItemsRunsFrames(CBaseCombatWeapon &weapon)
{
	return weapon.IsPredicted();
}
#else
CBaseCombatWeapon *PlayerItemsActiveWeapon(const CBasePlayer &player)
{
	return player.GetActiveWeapon();
}

CBaseCombatWeapon *PlayerItemsCarriedWeapon(const CBasePlayer &player, int slot)
{
	return player.GetWeapon(slot);
}

int PlayerItemsWeaponSlots(const CBasePlayer &player)
{
	return player.WeaponCount();
}

CBaseCombatWeapon *PlayerItemsFindWeapon(const CBasePlayer &player, const char *pszClassName, int subType)
{
	return player.FindWeaponByClassname(pszClassName, subType);
}

void PlayerItemsShowViewModel(CBaseViewModel &viewModel)
{
	viewModel.RemoveEffects(EF_HIDDEN);
	viewModel.UpdateTransmitState();
}

bool PlayerItemsRunsFrames(CBaseCombatWeapon &)
{
	return true;
}
#endif

float PlayerItemsNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

void CBasePlayer::ItemPreFrame()
{
#ifndef CLIENT_DLL
	PlayerUse();
#endif
	CBaseCombatWeapon *pActive = PlayerItemsActiveWeapon(*this);
	if (!pActive || PlayerItemsNow() < m_flNextAttack || !PlayerItemsRunsFrames(*pActive))
		return;
#ifdef CLIENT_DLL
	pActive->MaintainIdealActivity();
#else
	pActive->ItemPreFrame();
#endif
	for (int i = 0; i < PlayerItemsWeaponSlots(*this); ++i)
	{
		CBaseCombatWeapon *pWeapon = PlayerItemsCarriedWeapon(*this, i);
		if (pWeapon && pWeapon != pActive)
			pWeapon->ItemHolsterFrame();
	}
}

void CBasePlayer::ItemPostFrame()
{
	PROFILE_SCOPE("CBasePlayer::ItemPostFrame");
	CalcViewModelView(EyePosition(), EyeAngles());
#ifndef CLIENT_DLL
	// The seat runs its own frame (the use key leaves it); the player's weapons
	// follow only where the seat lets the player keep them.
	if (IServerVehicle *pVehicle = GetVehicle())
	{
		const bool bStandardWeapons = UsingStandardWeaponsInVehicle();
		pVehicle->PostCommandFrame(this);
		if (!bStandardWeapons || !GetVehicle())
			return;
	}
	ImpulseCommands();
	if (m_hUseEntity.Get())
		return;
#endif
	CBaseCombatWeapon *pActive = PlayerItemsActiveWeapon(*this);
	if (!pActive)
		return;
	if (PlayerItemsNow() < m_flNextAttack)
		pActive->ItemBusyFrame();
	else if ((!IsInAVehicle() || UsingStandardWeaponsInVehicle()) && PlayerItemsRunsFrames(*pActive))
		pActive->ItemPostFrame();
}

void CBasePlayer::SelectItem(const char *pszClassName, int subType)
{
	if (!pszClassName)
		return;
	CBaseCombatWeapon *pWeapon = PlayerItemsFindWeapon(*this, pszClassName, subType);
	if (!pWeapon || !Weapon_ShouldSelectItem(pWeapon))
		return;
	CBaseCombatWeapon *pActive = PlayerItemsActiveWeapon(*this);
	if (pActive && !pActive->CanHolster())
		return;
	if (pActive)
	{
#ifdef CLIENT_DLL
		m_fOnTarget = false;
#else
		ResetAutoaim();
#endif
	}
	Weapon_Switch(pWeapon, 0);
}

void CBasePlayer::SelectLastItem()
{
	CBaseCombatWeapon *pLast = ToBaseCombatWeapon(m_hLastWeapon.Get());
	if (!pLast)
		return;
	CBaseCombatWeapon *pActive = PlayerItemsActiveWeapon(*this);
	if (pActive && !pActive->CanHolster())
		return;
	SelectItem(pLast->GetClassname() ? pLast->GetClassname() : "", pLast->GetSubType());
}

bool CBasePlayer::Weapon_ShouldSelectItem(CBaseCombatWeapon *pWeapon)
{
	return pWeapon != PlayerItemsActiveWeapon(*this);
}

bool CBasePlayer::Weapon_Switch(CBaseCombatWeapon *pWeapon, int viewModelIndex)
{
	CBaseCombatWeapon *pPrevious = PlayerItemsActiveWeapon(*this);
#ifdef CLIENT_DLL
	if (!BaseClass::Weapon_Switch(pWeapon, viewModelIndex))
		return false;
#else
	if (!BaseClass::Weapon_Switch(pWeapon))
		return false;
#endif
	if (pPrevious && ShouldRememberLastWeapon())
		SetLastWeapon(pPrevious->GetLastWeapon());
	if (CBaseViewModel *pViewModel = weapons::PlayerViewModel(this, viewModelIndex))
		PlayerItemsShowViewModel(*pViewModel);
#ifdef CLIENT_DLL
	m_fOnTarget = false;
#else
	ResetAutoaim();
#endif
	return true;
}

void CBasePlayer::SetLastWeapon(CBaseCombatWeapon *pWeapon)
{
	m_hLastWeapon = pWeapon;
}

void CBasePlayer::MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType)
{
	if (CBaseCombatWeapon *pActive = PlayerItemsActiveWeapon(*this))
		pActive->MakeTracer(tracerStart, trace, tracerType);
	else
		BaseClass::MakeTracer(tracerStart, trace, tracerType);
}
