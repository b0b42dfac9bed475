/*
 * Turns level keys into a list of items and hands them to a player. KeyValue fills the slots from
 * the front without gaps, so EquipPlayer can stop at the first empty name. A touch has to pass the
 * spawn flag and the activator test before it equips.
 */
#include "dlls/world/rules/gameplayerequip.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The most items of one entry given at a time: each may be a new entity.
constexpr int MOST_ITEMS_PER_ENTRY = 256;
} // namespace

ENTITY_FACTORY(game_player_equip, CGamePlayerEquip);

DATADESC_BEGIN(CGamePlayerEquip)
	DATADESC_ARRAY(m_weaponNames, FIELD_STRING, CGamePlayerEquip::MAX_EQUIP),
	DATADESC_ARRAY(m_weaponCount, FIELD_INTEGER, CGamePlayerEquip::MAX_EQUIP),
DATADESC_END(CGamePlayerEquip)

bool CGamePlayerEquip::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// The base class sees each key first; only a key it does not take becomes an item.
	if (BaseClass::KeyValue(pszKeyName, pszValue))
		return true;
	for (int i = 0; i < MAX_EQUIP; ++i)
	{
		if (m_weaponNames[i] != STRING_NONE)
			continue;
		// Everything from '#' on is dropped, so "item_a#1" and "item_a#2" are separate keys that
		// both name item_a.
		const std::string itemClass(pszKeyName, std::strcspn(pszKeyName, "#"));
		m_weaponNames[i] = AllocPooledString(itemClass.c_str());
		// Zero, negative numbers and text without a number all give one item; 300 is cut to 256
		// below, with a warning.
		m_weaponCount[i] = std::max(1, std::atoi(pszValue));
		if (m_weaponCount[i] > MOST_ITEMS_PER_ENTRY)
		{
			Warning("game_player_equip %s: %d of %s asked for; %d are given\n", GetDebugName(), m_weaponCount[i],
					itemClass.c_str(), MOST_ITEMS_PER_ENTRY);
			m_weaponCount[i] = MOST_ITEMS_PER_ENTRY;
		}
		return true;
	}
	// All 32 slots are taken, so the key is reported as not handled.
	return false;
}

void CGamePlayerEquip::Touch(CBaseEntity *pOther)
{
	if (!HasSpawnFlags(kPlayerEquipFlagUseOnly) && CanFireForActivator(pOther))
		EquipPlayer(pOther);
}

void CGamePlayerEquip::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	EquipPlayer(pActivator);
}

void CGamePlayerEquip::EquipPlayer(CBaseEntity *pEntity)
{
	// The cast below relies on this test.
	if (!pEntity || !pEntity->IsPlayer())
		return;
	CBasePlayer *pPlayer = static_cast<CBasePlayer *>(pEntity);
	for (int i = 0; i < MAX_EQUIP && m_weaponNames[i] != STRING_NONE; ++i)
	{
		// A restored count is held to the same limit as a level's.
		for (int j = 0; j < std::min(m_weaponCount[i], MOST_ITEMS_PER_ENTRY); ++j)
			pPlayer->GiveNamedItem(STRING(m_weaponNames[i]));
	}
}
