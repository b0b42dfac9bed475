// The rules of a character's ammunition counts that both libraries keep: an
// index outside the table's 32 types is no ammunition, and a type whose
// maximum carry is the unlimited mark always counts as 999 rounds and is never
// used up.
#pragma once

constexpr int UNLIMITED_AMMO_COUNT = 999;

// Whether the index names one of the character's count slots.
bool IsAmmoSlot(int ammoIndex);
// Whether the ammunition table gives the type the unlimited maximum carry.
bool IsUnlimitedAmmo(int ammoIndex);
// The count a character reports for the type from its stored counts.
int ReportedAmmoCount(const int *pCounts, int ammoIndex);
