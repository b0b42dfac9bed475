/*
 * Copies the touch list into a vector, so a caller's loop does not follow links that its own
 * actions may change.
 */
#include "dlls/world/triggers/touchedentities.h"

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/links/entitylinklist.h"
#include "dlls/entities/links/touchlink.h"

std::vector<CBaseEntity *> EntitiesTouching(const CBaseEntity *pEntity)
{
	std::vector<CBaseEntity *> touching;
	const touchlink_t *pHead = LinkListOf<touchlink_t>(pEntity, TOUCHLINK);
	if (!pHead)
		return touching;
	// The list is circular and its head carries no entity, so an empty list ends at once.
	for (const touchlink_t *pLink = pHead->pNext; pLink != pHead; pLink = pLink->pNext)
	{
		if (CBaseEntity *pOther = pLink->hTouched.Get())
			touching.push_back(pOther);
	}
	return touching;
}
