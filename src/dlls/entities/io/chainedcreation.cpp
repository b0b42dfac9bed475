/*
 * Decides whether an entity may create copies of a template, by counting free entity slots while
 * the event queue delivers a chained event. Outside such a delivery the answer is yes without any
 * counting.
 */
#include "dlls/entities/io/chainedcreation.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "game_shared/entitylist/baseentitylist.h"
#include "interfaces/edict.h"
#include "ostrum0/dbg.h"

namespace
{
// The pass of the queue whose refusal was reported; later ones are silent.
int g_nWarnedPass = -1;

int FreeNetworkedSlots()
{
	return MAX_EDICTS - gEntList.NumberOfEdicts();
}

int FreeOtherSlots()
{
	// Entities without an edict are all entities minus those with one: of 900 entities with 600
	// edicts, 300 use these slots.
	return (NUM_ENT_ENTRIES - FIRST_NON_NETWORKED_SLOT) - (gEntList.NumberOfEntities() - gEntList.NumberOfEdicts());
}
} // namespace

bool ChainMayCreateEntities(const CBaseEntity *pCreator, const char *pszTemplate)
{
	if (!g_InputEventQueue.IsDeliveringChainedEvent())
		return true;
	const int freeNetworked = FreeNetworkedSlots();
	const int freeOther = FreeOtherSlots();
	// Both kinds need more than the reserve: 129 free of each passes, 128 of either refuses.
	if (freeNetworked > CHAIN_RESERVE_SLOTS && freeOther > CHAIN_RESERVE_SLOTS)
		return true;
	if (g_nWarnedPass != g_InputEventQueue.PassCount())
	{
		g_nWarnedPass = g_InputEventQueue.PassCount();
		Warning("%s %s: the entity list is nearly full (%d networked and %d other slots free); the chain of inputs "
				"without delay that asks it for copies of template %s stops here this frame\n",
				pCreator->GetClassname(), pCreator->GetDebugName(), freeNetworked, freeOther,
				pszTemplate && *pszTemplate ? pszTemplate : "<unnamed>");
	}
	return false;
}
