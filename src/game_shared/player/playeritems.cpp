// The player's item frames around each command's movement and its weapon
// selection.
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/globalvars.h"

void CBasePlayer::ItemPreFrame()
{
	PlayerUse();
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	if (!pActive || g_pFrameState->m_flCurTime < m_flNextAttack)
		return;
	pActive->ItemPreFrame();
	for (int i = 0; i < WeaponCount(); ++i)
	{
		CBaseCombatWeapon *pWeapon = GetWeapon(i);
		if (pWeapon && pWeapon != pActive)
			pWeapon->ItemHolsterFrame();
	}
}

void CBasePlayer::ItemPostFrame()
{
	CalcViewModelView(EyePosition(), EyeAngles());
	ImpulseCommands();
	if (m_hUseEntity.Get())
		return;
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	if (!pActive)
		return;
	if (g_pFrameState->m_flCurTime < m_flNextAttack)
		pActive->ItemBusyFrame();
	else if (!IsInAVehicle() || UsingStandardWeaponsInVehicle())
		pActive->ItemPostFrame();
}

void CBasePlayer::SelectItem(const char *pszClassName, int subType)
{
	if (!pszClassName)
		return;
	CBaseCombatWeapon *pWeapon = FindWeaponByClassname(pszClassName, subType);
	if (!pWeapon || !Weapon_ShouldSelectItem(pWeapon))
		return;
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	if (pActive && !pActive->CanHolster())
		return;
	Weapon_Switch(pWeapon, 0);
}

void CBasePlayer::SelectLastItem()
{
	CBaseCombatWeapon *pLast = ToBaseCombatWeapon(m_hLastWeapon.Get());
	if (!pLast)
		return;
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	if (pActive && !pActive->CanHolster())
		return;
	SelectItem(pLast->GetClassname() ? pLast->GetClassname() : "", pLast->GetSubType());
}

bool CBasePlayer::Weapon_ShouldSelectItem(CBaseCombatWeapon *pWeapon)
{
	return pWeapon != GetActiveWeapon();
}

bool CBasePlayer::Weapon_Switch(CBaseCombatWeapon *pWeapon, int viewModelIndex)
{
	CBaseCombatWeapon *pPrevious = GetActiveWeapon();
	if (!BaseClass::Weapon_Switch(pWeapon))
		return false;
	if (pPrevious && ShouldRememberLastWeapon())
		SetLastWeapon(pPrevious->GetLastWeapon());
	if (CBaseViewModel *pViewModel = GetPlayerViewModel(this, viewModelIndex))
	{
		pViewModel->RemoveEffects(EF_HIDDEN);
		pViewModel->UpdateTransmitState();
	}
	return true;
}

void CBasePlayer::SetLastWeapon(CBaseCombatWeapon *pWeapon)
{
	m_hLastWeapon = pWeapon;
}

void CBasePlayer::MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType)
{
	if (CBaseCombatWeapon *pActive = GetActiveWeapon())
		pActive->MakeTracer(tracerStart, trace, tracerType);
	else
		BaseClass::MakeTracer(tracerStart, trace, tracerType);
}
