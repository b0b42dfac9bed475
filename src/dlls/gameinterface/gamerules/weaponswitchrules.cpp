// The rules' choice of the weapon a character takes in hand: whether a new
// weapon replaces the held one, and which weapon follows the current one.
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"

namespace
{
// A clip weapon with an empty clip and none of its ammunition carried cannot fire.
bool IsSpent(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon)
{
	// A weapon without clips is not spent by this test, whatever ammunition is left.
	return pWeapon->UsesClipsForAmmo1() && pWeapon->m_iClip1 == 0 &&
		   pCharacter->GetAmmoCount(pWeapon->m_iPrimaryAmmoType) <= 0;
}
} // namespace

bool CGameRules::ShouldSwitchWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon)
{
	// By default a new weapon is drawn only into empty hands; the derived rules also weigh it
	// against the held one.
	return pCharacter && pWeapon && !pCharacter->GetActiveWeapon();
}

bool CGameRules::SwitchToNextBestWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pCurrent)
{
	// The choice is left to the rules' GetNextBestWeapon. True tells the caller that a weapon was
	// found and the switch requested.
	CBaseCombatWeapon *pBest = pCharacter ? GetNextBestWeapon(pCharacter, pCurrent) : nullptr;
	if (!pBest)
		return false;
	pCharacter->Weapon_Switch(pBest);
	return true;
}

// Takes the heaviest weapon that can be switched to and is not spent. The comparison is strict, so
// the earlier slot wins a tie: weights 2, 5, 5 give the second weapon.
CBaseCombatWeapon *CSingleplayRules::GetNextBestWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pCurrent)
{
	if (pCurrent && !pCurrent->AllowsAutoSwitchFrom())
		return nullptr;
	CBaseCombatWeapon *pBest = nullptr;
	int bestWeight = -1;
	for (int i = 0; i < pCharacter->WeaponCount(); ++i)
	{
		CBaseCombatWeapon *pWeapon = pCharacter->GetWeapon(i);
		// AllowsAutoSwitchTo counts only when there is a current weapon, so a character with empty
		// hands may get one that refuses automatic switches.
		if (!pWeapon || (pCurrent && !pWeapon->AllowsAutoSwitchTo()) || !pCharacter->Weapon_CanSwitchTo(pWeapon))
			continue;
		if (pWeapon->GetWeight() > bestWeight && !IsSpent(pCharacter, pWeapon))
		{
			bestWeight = pWeapon->GetWeight();
			pBest = pWeapon;
		}
	}
	return pBest;
}

bool CSingleplayRules::ShouldSwitchWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon)
{
	// A weapon with nothing to fire is refused even for empty hands.
	if (!pWeapon->HasAnyAmmo() && pCharacter->GetAmmoCount(pWeapon->m_iPrimaryAmmoType) <= 0)
		return false;
	CBaseCombatWeapon *pHeld = pCharacter->GetActiveWeapon();
	if (!pHeld)
		return true;
	if (!pWeapon->AllowsAutoSwitchTo() || !pHeld->AllowsAutoSwitchFrom() || !pHeld->CanHolster())
		return false;
	// The weapon already held is accepted; a different one must be strictly heavier.
	return pWeapon == pHeld || pHeld->GetWeight() < pWeapon->GetWeight();
}

CBaseCombatWeapon *CMultiplayRules::GetNextBestWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pCurrent)
{
	// Stays -1 without a current weapon, which is why the match below also asks for a weight of at
	// least 0.
	int referenceWeight = -1;
	if (pCurrent)
	{
		if (!pCurrent->AllowsAutoSwitchFrom() || !pCurrent->CanHolster())
			return nullptr;
		referenceWeight = pCurrent->GetWeight();
	}
	CBaseCombatWeapon *pBest = nullptr;
	int bestWeight = -1;
	for (int i = 0; i < pCharacter->WeaponCount(); ++i)
	{
		CBaseCombatWeapon *pWeapon = pCharacter->GetWeapon(i);
		if (!pWeapon || (pCurrent && !pWeapon->AllowsAutoSwitchTo()) || pWeapon == pCurrent)
			continue;
		const int weight = pWeapon->GetWeight();
		// An equal weight beats a heavier one: replacing a weapon of weight 5, a usable 5 is
		// returned even if a 7 was already found. One that cannot be used is dropped, not kept as
		// a candidate.
		if (weight == referenceWeight && weight >= 0)
		{
			// Another weapon of the same weight is taken at once when it can be.
			if (pWeapon->HasAnyAmmo() && pCharacter->Weapon_CanSwitchTo(pWeapon))
				return pWeapon;
			continue;
		}
		if (pWeapon->HasAnyAmmo() && weight > bestWeight)
		{
			bestWeight = weight;
			pBest = pWeapon;
		}
	}
	return pBest;
}

bool CMultiplayRules::ShouldSwitchWeapon(CBaseCombatCharacter *pCharacter, CBaseCombatWeapon *pWeapon)
{
	// Asked before the empty-hands case, so a weapon that cannot be switched to is refused there
	// too.
	if (!pCharacter->Weapon_CanSwitchTo(pWeapon))
		return false;
	CBaseCombatWeapon *pHeld = pCharacter->GetActiveWeapon();
	if (!pHeld)
		return true;
	if (!pWeapon->AllowsAutoSwitchTo() || !pHeld->AllowsAutoSwitchFrom())
		return false;
	// Equal weights keep the held weapon.
	return pHeld->GetWeight() < pWeapon->GetWeight();
}
