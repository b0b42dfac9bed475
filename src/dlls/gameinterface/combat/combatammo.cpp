// The ammunition a combat character carries: 32 counts by ammunition index,
// limited by the ammunition table's carry limits; a type with the unlimited
// limit always counts as 999 rounds and is never used up.
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "game_shared/weapons/ammocounts.h"
#include "ostrum0/dbg.h"

#include <algorithm>

// Keeps a character's ammunition counts by index. The overloads that take a name turn it into an
// index and hand over to those that take an index, which turn away indices that are not slots.
// GiveAmmo trims a gift to the room left, while SetAmmoCount writes the number as it comes. Every
// write to m_iAmmo is preceded by NetworkVarChanged_m_iAmmo, and calls that change nothing return
// before it.
int CBaseCombatCharacter::GiveAmmo(int count, int ammoIndex, bool bSuppressSound)
{
	if (count <= 0 || !IsAmmoSlot(ammoIndex))
		return 0;
	if (g_pGameRules && !g_pGameRules->CanHaveAmmo(this, ammoIndex))
		return 0;
	// Widened so that the subtraction cannot overflow. With a limit of 60 and 50 carried, a gift
	// of 30 becomes 10; a count already above the limit makes the room negative, and nothing is
	// given.
	const long long room = static_cast<long long>(GetGameAmmoDef()->MaxCarry(ammoIndex)) - m_iAmmo[ammoIndex];
	int given = static_cast<int>(std::min<long long>(count, room));
	if (given <= 0)
		return 0;
	if (!bSuppressSound)
		EmitSound("BaseCombatCharacter.AmmoPickup");
	NetworkVarChanged_m_iAmmo();
	m_iAmmo[ammoIndex] += given;
	return given;
}

int CBaseCombatCharacter::GiveAmmo(int count, const char *pszAmmoName, bool bSuppressSound)
{
	int ammoIndex = GetGameAmmoDef()->Index(pszAmmoName);
	if (ammoIndex == -1)
	{
		Msg("ERROR: Attempting to give unknown ammo type (%s)\n", pszAmmoName ? pszAmmoName : "");
		return 0;
	}
	return GiveAmmo(count, ammoIndex, bSuppressSound);
}

void CBaseCombatCharacter::RemoveAmmo(int count, int ammoIndex)
{
	if (count <= 0 || !IsAmmoSlot(ammoIndex) || IsUnlimitedAmmo(ammoIndex))
		return;
	// Clamped at zero: taking 30 from 20 leaves 0, not -10.
	int remaining = static_cast<int>(std::max<long long>(0, static_cast<long long>(m_iAmmo[ammoIndex]) - count));
	if (remaining == m_iAmmo[ammoIndex])
		return;
	NetworkVarChanged_m_iAmmo();
	m_iAmmo[ammoIndex] = remaining;
}

void CBaseCombatCharacter::RemoveAmmo(int count, const char *pszAmmoName)
{
	RemoveAmmo(count, GetGameAmmoDef()->Index(pszAmmoName));
}

void CBaseCombatCharacter::RemoveAllAmmo()
{
	for (int &ammo : m_iAmmo)
	{
		if (ammo == 0)
			continue;
		NetworkVarChanged_m_iAmmo();
		ammo = 0;
	}
}

void CBaseCombatCharacter::SetAmmoCount(int count, int ammoIndex)
{
	if (!IsAmmoSlot(ammoIndex) || m_iAmmo[ammoIndex] == count)
		return;
	NetworkVarChanged_m_iAmmo();
	m_iAmmo[ammoIndex] = count;
}

int CBaseCombatCharacter::GetAmmoCount(int ammoIndex) const
{
	return ReportedAmmoCount(m_iAmmo, ammoIndex);
}

int CBaseCombatCharacter::GetAmmoCount(const char *pszAmmoName) const
{
	return GetAmmoCount(GetGameAmmoDef()->Index(pszAmmoName));
}
