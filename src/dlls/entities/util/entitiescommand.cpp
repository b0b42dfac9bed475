// "entities": lists every entity of the running level in list order.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Walks the global entity list from its first entity to the null at its end, printing one row for
// each and then the total.
void ListEntities()
{
	// The column widths repeat those of the row format below; change both together or the headings
	// no longer line up.
	Msg("%5s %6s %-24s %-16s %-26s %s\n", "index", "serial", "class", "name", "origin", "parent");
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		const CEntityHandleBase &handle = pEntity->GetRefEHandle();
		const Vector &origin = pEntity->GetAbsOrigin();
		char originText[64];
		// Joined into one text first so that the three numbers can be padded as a single column.
		snprintf(originText, sizeof(originText), "(%g %g %g)", origin.x, origin.y, origin.z);
		CBaseEntity *pParent = pEntity->GetMoveParent();
		Msg("%5d %6d %-24s %-16s %-26s %s\n", handle.GetEntryIndex(), handle.GetSerialNumber(),
			pEntity->GetClassname(), STRING(pEntity->GetEntityName()), originText,
			pParent ? pParent->GetDebugName() : "-");
		++count;
	}
	Msg("%d entities\n", count);
}
} // namespace

ConCommand entities("entities", ListEntities, "Lists every entity: index, serial, class, name, origin, parent.");
