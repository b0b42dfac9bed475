// The weapon in a player's hands: deploying and holstering, showing and
// hiding it, and the view-model animation through activities and transitions.
#include "game_shared/weapons/weaponaccess.h"

#include <algorithm>

namespace
{
// Ties the weapon's own sequence to the view model its player sees. SendWeaponAnim is the hub: it
// records the wanted activity, plays a transition first where one exists, and sets the idle time;
// MaintainIdealActivity asks for the wanted activity again once the transition ends. Deploying and
// holstering run through it and set when the owner may next attack.
constexpr float WEAPON_MAX_ACTIVITY_PLAYBACK_RATE = 12.0f;
} // namespace

CBaseViewModel *CBaseCombatWeapon::GetOwnerViewModel() const
{
	CBasePlayer *pPlayer = weapons::AsPlayer(GetOwner());
	return pPlayer ? weapons::PlayerViewModel(pPlayer, m_nViewModelIndex) : nullptr;
}

void CBaseCombatWeapon::SetViewModel()
{
	if (CBaseViewModel *pViewModel = GetOwnerViewModel())
		pViewModel->AssignWeaponModel(GetViewModel(m_nViewModelIndex), this);
}

void CBaseCombatWeapon::SendViewModelAnim(int sequence)
{
	if (sequence < 0 || !weapons::DrivesViewModel(this))
		return;
	CBaseViewModel *pViewModel = GetOwnerViewModel();
	if (!pViewModel)
		return;
	// The model is assigned before the sequence plays, since a sequence number has meaning only
	// within its model.
	SetViewModel();
	pViewModel->PlaySequence(sequence);
}

bool CBaseCombatWeapon::SendWeaponAnim(int activity)
{
	const int sequence = SelectSequenceForActivity(static_cast<Activity>(activity));
	if (sequence < 0)
		return false;
	m_IdealActivity = activity;
	m_nIdealSequence = sequence;
	int played = sequence;
	const int transition = FindTransitionSequence(GetSequence(), sequence);
	// Drawing skips transitions, as does a hidden weapon. FindTransitionSequence giving back the
	// target itself means there is no step between.
	if (activity != GetDrawActivity() && IsWeaponVisible() && transition != sequence)
	{
		m_Activity = ACT_TRANSITION;
		played = transition;
	}
	else
		m_Activity = activity;
	SetSequence(played);
	SendViewModelAnim(played);
	// Times whichever sequence plays now, so WeaponIdle waits until that one has ended.
	SetWeaponIdleTime(weapons::Now() + SequenceDuration(played));
	return true;
}

void CBaseCombatWeapon::MaintainIdealActivity()
{
	if (m_Activity != ACT_TRANSITION)
		return;
	if (m_IdealActivity == ACT_TRANSITION && GetSequence() == m_nIdealSequence)
		return;
	// The weapon's own activity is the transition here: the view model's
	// sequence decides when it has played out.
	CBaseViewModel *pViewModel = GetOwnerViewModel();
	if (pViewModel && pViewModel->IsSequenceFinished())
		SendWeaponAnim(m_IdealActivity);
}

bool CBaseCombatWeapon::HasWeaponIdleTimeElapsed()
{
	return weapons::Now() > m_flTimeWeaponIdle;
}

void CBaseCombatWeapon::SetWeaponIdleTime(float time)
{
	m_flTimeWeaponIdle = time;
}

float CBaseCombatWeapon::GetWeaponIdleTime()
{
	return m_flTimeWeaponIdle;
}

void CBaseCombatWeapon::SetActivity(int activity, float duration)
{
	int sequence = SelectSequenceForActivity(static_cast<Activity>(activity));
	// An activity the model lacks falls back to the idle sequence, though m_Activity still records
	// the one asked for.
	if (sequence < 0)
		sequence = SelectSequenceForActivity(ACT_VM_IDLE);
	if (sequence < 0)
		return;
	SetSequence(sequence);
	m_Activity = activity;
	SetCycle(0.0f);
	ResetSequenceInfo();
	const float length = SequenceDuration(sequence);
	// Speeds or slows the sequence to fill the duration: a 2 s sequence in 0.5 s plays at 4, while
	// 0.1 s would need 20 and is held to 12. A duration of 0 or less plays at normal speed.
	SetPlaybackRate(duration > 0.0f ? std::min(length / duration, WEAPON_MAX_ACTIVITY_PLAYBACK_RATE) : 1.0f);
}

bool CBaseCombatWeapon::DefaultDeploy(const char *pszViewModel, const char * /* pszWorldModel */, int activity,
									  const char *pszAnimExt)
{
	// An empty weapon that allows switching away refuses to deploy; one that forbids it can still
	// be drawn.
	if (!HasAnyAmmo() && AllowsAutoSwitchFrom())
		return false;
	const float ready = weapons::Now() + SequenceDuration(SelectSequenceForActivity(static_cast<Activity>(activity)));
	if (CBasePlayer *pPlayer = weapons::AsPlayer(GetOwner()))
	{
		// A dead player stops here, before any attack time or visibility changes.
		if (pPlayer->m_lifeState != LIFESTATE_LIVING)
			return false;
		weapons::SetAnimExtension(pPlayer, pszAnimExt);
		if (CBaseViewModel *pViewModel = GetOwnerViewModel())
			pViewModel->AssignWeaponModel(pszViewModel, this);
		SendWeaponAnim(activity);
		pPlayer->SetNextAttack(ready);
	}
	m_flNextPrimaryAttack = ready;
	m_flNextSecondaryAttack = ready;
	SetWeaponVisible(true);
	weapons::CancelHide(this);
	return true;
}

bool CBaseCombatWeapon::Deploy()
{
	return DefaultDeploy(GetViewModel(), GetWorldModel(), GetDrawActivity(), GetAnimPrefix());
}

bool CBaseCombatWeapon::Holster(CBaseCombatWeapon *)
{
	// Drops a reload in progress; rounds move only when CheckReload runs with this flag set, so
	// the clip stays as it is.
	m_bInReload = false;
	weapons::ClearThink(this);
	SendWeaponAnim(ACT_VM_HOLSTER);
	// A transition on the way to the holster sequence does not hold the owner.
	const float delay = m_Activity == ACT_VM_HOLSTER ? SequenceDuration(GetSequence()) : 0.0f;
	if (CBaseCombatCharacter *pOwner = GetOwner())
		pOwner->SetNextAttack(weapons::Now() + delay);
	weapons::HideAfterHolster(this, delay);
	return true;
}

void CBaseCombatWeapon::SetWeaponVisible(bool visible)
{
	CBaseViewModel *pViewModel = GetOwnerViewModel();
	if (visible)
	{
		RemoveEffects(EF_HIDDEN);
		weapons::RefreshVisibility(this);
		if (pViewModel)
		{
			pViewModel->RemoveEffects(EF_HIDDEN);
			weapons::RefreshVisibility(pViewModel);
		}
	}
	else
	{
		AddEffects(EF_HIDDEN);
		if (pViewModel)
			pViewModel->AddEffects(EF_HIDDEN);
	}
}

bool CBaseCombatWeapon::IsWeaponVisible()
{
	// A player sees the weapon through its view model; anyone else sees the weapon itself.
	if (!weapons::AsPlayer(GetOwner()))
		return !IsEffectActive(EF_HIDDEN);
	CBaseViewModel *pViewModel = GetOwnerViewModel();
	// A player with no view model counts as not seeing the weapon.
	return pViewModel && !pViewModel->IsEffectActive(EF_HIDDEN);
}
