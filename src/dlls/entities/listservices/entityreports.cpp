// "report_entities", "report_touchlinks" and "report_simthinklist": the class
// counts of the entity list, of the entities in touch links and of the
// simulation list.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/links/entitylinklist.h"
#include "dlls/entities/links/touchlink.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/entityreports.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/util/asciicase.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <vector>

namespace
{
// Orders by class name ignoring case, as the sort needs. The loop stops at the first difference or
// at the common end, where equal names give false. A name that is the start of another comes
// first: "door" precedes "door_rotating", since 0 is less than '_'.
bool ClassLess(const CBaseEntity *a, const CBaseEntity *b)
{
	const char *pszA = a->GetClassname();
	const char *pszB = b->GetClassname();
	for (;; ++pszA, ++pszB)
	{
		int ca = AsciiToLower(*pszA);
		int cb = AsciiToLower(*pszB);
		if (ca != cb || !ca)
			return ca < cb;
	}
}

// Equal means that neither orders before the other, so groups always agree with the sort.
bool SameClass(const CBaseEntity *a, const CBaseEntity *b)
{
	return !ClassLess(a, b) && !ClassLess(b, a);
}

void ReportEntityList()
{
	std::vector<CBaseEntity *> entities;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		entities.push_back(pEntity);
	ReportEntities(entities);
}

void ReportTouchLinks()
{
	std::vector<CBaseEntity *> touched;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		const touchlink_t *pHead = LinkListOf<touchlink_t>(pEntity, TOUCHLINK);
		if (!pHead)
			continue;
		// The links form a ring closed by the head, which is only an anchor and holds no touch. An
		// entity touched by three others is listed three times, and a handle that no longer
		// resolves adds a null, later counted as empty.
		for (const touchlink_t *pLink = pHead->pNext; pLink != pHead; pLink = pLink->pNext)
			touched.push_back(pLink->hTouched.Get());
	}
	ReportEntities(touched);
}

void ReportSimThinkList()
{
	// The vector is first given room for the largest possible list and then cut to the number of
	// entries written.
	std::vector<CBaseEntity *> entities(NUM_ENT_ENTRIES);
	entities.resize(SimThinkManager().GetSimulationList(entities.data(), NUM_ENT_ENTRIES));
	ReportEntities(entities);
}
} // namespace

// Nulls are counted and set aside before sorting, because the comparison reads each entity's class
// name. The total leaves them out: five entries with one null give "Total 4 entities (1 empty,
// ...)". With nothing but nulls, no line is printed.
void ReportEntities(const std::vector<CBaseEntity *> &entities)
{
	std::vector<CBaseEntity *> sorted;
	int empty = 0;
	for (CBaseEntity *pEntity : entities)
	{
		if (pEntity)
			sorted.push_back(pEntity);
		else
			++empty;
	}
	std::stable_sort(sorted.begin(), sorted.end(), ClassLess);
	int edicts = 0;
	// Each round takes one run of equal classes, from first up to but not including last. The run
	// holds at least its first entity, so the loop moves on.
	for (size_t first = 0; first < sorted.size();)
	{
		size_t last = first;
		while (last < sorted.size() && SameClass(sorted[first], sorted[last]))
			edicts += sorted[last++]->edict() ? 1 : 0;
		// Entities without a class name sort first; alone they get no line.
		if (last < sorted.size() || *sorted[first]->GetClassname())
			Msg("Class: %s (%d)\n", sorted[first]->GetClassname(), static_cast<int>(last - first));
		first = last;
	}
	if (!sorted.empty())
		Msg("Total %d entities (%d empty, %d edicts)\n", static_cast<int>(sorted.size()), empty, edicts);
}

ConCommand report_entities("report_entities", ReportEntityList, "Lists all entities");
ConCommand report_touchlinks("report_touchlinks", ReportTouchLinks, "Lists all touchlinks");
ConCommand report_simthinklist("report_simthinklist", ReportSimThinkList, "Lists all simulating/thinking entities");
