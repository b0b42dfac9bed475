// The ammunition counts of a client combat character, under the rules the
// server's character keeps.
#include "cl_dll/animation/c_basecombatcharacter.h"
#include "game_shared/ammodef.h"
#include "game_shared/weapons/ammocounts.h"

#include <algorithm>

namespace
{
// Gives -1 without ammunition definitions or a name; the overloads by name pass it on, so counting
// gives 0 and removing does nothing.
int CombatAmmoIndexByName(const char *pszAmmoName)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	return pAmmoDef && pszAmmoName ? pAmmoDef->Index(pszAmmoName) : -1;
}
} // namespace

int C_BaseCombatCharacter::GetAmmoCount(int ammoIndex) const
{
	return ReportedAmmoCount(m_iAmmo, ammoIndex);
}

// A count of zero or less is ignored, so a negative one cannot add ammunition. Taking 8 from 5
// leaves 0.
void C_BaseCombatCharacter::RemoveAmmo(int count, int ammoIndex)
{
	if (count <= 0 || !IsAmmoSlot(ammoIndex) || IsUnlimitedAmmo(ammoIndex))
		return;
	m_iAmmo[ammoIndex] = std::max(0, m_iAmmo[ammoIndex] - count);
}

// Stored as given, without a limit, for unlimited types too.
void C_BaseCombatCharacter::SetAmmoCount(int count, int ammoIndex)
{
	if (IsAmmoSlot(ammoIndex))
		m_iAmmo[ammoIndex] = count;
}

// Clears the unlimited types' stored counts as well.
void C_BaseCombatCharacter::RemoveAllAmmo()
{
	std::fill(std::begin(m_iAmmo), std::end(m_iAmmo), 0);
}

int C_BaseCombatCharacter::GetAmmoCount(const char *pszAmmoName) const
{
	return GetAmmoCount(CombatAmmoIndexByName(pszAmmoName));
}

void C_BaseCombatCharacter::RemoveAmmo(int count, const char *pszAmmoName)
{
	RemoveAmmo(count, CombatAmmoIndexByName(pszAmmoName));
}
