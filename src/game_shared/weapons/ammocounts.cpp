/*
 * Answers ammunition questions by index, checking the range first, so that neither the ammunition
 * table nor the caller's counts are read for an index outside the slots.
 */
#include "game_shared/weapons/ammocounts.h"

#include "game_shared/ammodef.h"

namespace
{
constexpr int UNLIMITED_AMMO_CARRY = -2;
} // namespace

bool IsAmmoSlot(int ammoIndex)
{
	return ammoIndex >= 0 && ammoIndex < MAX_AMMO_TYPES;
}

bool IsUnlimitedAmmo(int ammoIndex)
{
	return IsAmmoSlot(ammoIndex) && GetGameAmmoDef()->MaxCarry(ammoIndex) == UNLIMITED_AMMO_CARRY;
}

int ReportedAmmoCount(const int *pCounts, int ammoIndex)
{
	if (!IsAmmoSlot(ammoIndex))
		return 0;
	if (IsUnlimitedAmmo(ammoIndex))
		return UNLIMITED_AMMO_COUNT;
	return pCounts[ammoIndex];
}
