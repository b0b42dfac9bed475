/*
 * Collects the entities a spatial partition query reports along a ray into a list that callers can
 * test or walk. GatherAlongRay passes this object to the partition, which calls EnumElement for
 * each element found.
 */
#include "dlls/ai/navigation/ai_tracelistdata.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "ostrum0/dbg.h"

#include <algorithm>

// Room for at least one entry keeps the doubling in EnumElement from starting at 0.
CTraceListData::CTraceListData(int entityCapacity)
{
	m_Entities.reserve(static_cast<size_t>(std::max(entityCapacity, 1)));
}

IterationRetval_t CTraceListData::EnumElement(IHandleEntity *pHandleEntity)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	if (!pEntity)
		return ITERATION_CONTINUE;
	if (m_Entities.size() == m_Entities.capacity())
	{
		DevMsg("CTraceListData: Max entity count along ray exceeded!\n");
		m_Entities.reserve(m_Entities.capacity() * 2);
	}
	m_Entities.push_back(pEntity);
	return ITERATION_CONTINUE;
}

void CTraceListData::GatherAlongRay(const raydesc_t &ray)
{
	// Without this, entities from the previous ray would remain in the list.
	Clear();
	if (g_pSpatialPartition)
		g_pSpatialPartition->EnumerateElementsAlongRay(PARTLIST_SOLID, ray, false, this);
}

bool CTraceListData::Contains(const CBaseEntity *pEntity) const
{
	return std::find(m_Entities.begin(), m_Entities.end(), pEntity) != m_Entities.end();
}
