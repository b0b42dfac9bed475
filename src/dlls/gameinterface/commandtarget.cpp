/*
 * Turns the text of a debugging command into entities and acts on them. FindEntityForCommand
 * serves both as a single lookup and as an iterator: callers pass the last result back as pStart
 * until it answers null. Removal by name walks the entity list through its own name search
 * instead, without matching class names.
 */
#include "dlls/gameinterface/commandtarget.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"

#include <cstdlib>

namespace
{
constexpr int DEVELOPER_LEVEL_VERBOSE = 2;
} // namespace

CBaseEntity *FindEntityForCommand(CBasePlayer *pPlayer, const char *pszName, CBaseEntity *pStart)
{
	if (!pPlayer)
		return nullptr;
	if (!pszName || !*pszName)
		return pStart ? nullptr : FindPickerEntity(pPlayer);
	// Leading digits are enough, so "12abc" means index 12, while "0" goes on to the name search.
	const int index = atoi(pszName);
	// Null on the second call ends a caller's loop after this one entity.
	if (index != 0)
		return pStart ? nullptr : EntityFromEdictIndex(index);
	for (CBaseEntity *pEntity = gEntList.NextEntity(pStart); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (pEntity->NameMatches(pszName) || pEntity->ClassMatches(pszName))
			return pEntity;
	}
	return nullptr;
}

void ToggleEntityDebugBitsByName(CBasePlayer *pPlayer, const char *pszName, int bits)
{
	for (CBaseEntity *pEntity = FindEntityForCommand(pPlayer, pszName); pEntity;
		 pEntity = FindEntityForCommand(pPlayer, pszName, pEntity))
	{
		// With bits 6, an entity holding only 2 is cleared to 0; the next call sets both.
		if (pEntity->m_debugOverlays & bits)
			pEntity->m_debugOverlays &= ~bits;
		else
			pEntity->m_debugOverlays |= bits;
	}
}

void KillTargets(const char *pszName)
{
	DevMsg(DEVELOPER_LEVEL_VERBOSE, "KillTarget: %s\n", pszName);
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszName); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, pszName))
	{
		DevMsg(DEVELOPER_LEVEL_VERBOSE, "killing %s\n", pEntity->GetClassname());
		UTIL_Remove(pEntity);
	}
}

void KillTargetCommand(CBasePlayer *pPlayer, const char *pszName)
{
	if (pszName && *pszName)
	{
		KillTargets(pszName);
		return;
	}
	CBaseEntity *pEntity = FindEntityForCommand(pPlayer, "");
	if (!pEntity)
		return;
	Msg("killing %s\n", pEntity->GetClassname());
	UTIL_Remove(pEntity);
}
