/*
 * Collects entities through a callback: the query functions hand a CFlaggedEntitiesEnum to the
 * spatial partition, which calls EnumElement with handles. Without a partition the count stays 0.
 */
#include "cl_dll/clientframework/util/entityqueries.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"

CFlaggedEntitiesEnum::CFlaggedEntitiesEnum(C_BaseEntity **pList, int capacity, int requiredFlags)
	: m_pList(pList), m_nCapacity(capacity), m_nRequiredFlags(requiredFlags)
{
}

// Resolves the handle to a client entity and stores it if it passes the flag test. Handles that
// resolve to nothing are skipped without ending the search.
IterationRetval_t CFlaggedEntitiesEnum::EnumElement(IHandleEntity *pHandleEntity)
{
	C_BaseEntity *pEntity =
		pHandleEntity ? ClientEntityList().GetBaseEntityFromHandle(pHandleEntity->GetRefEHandle()) : nullptr;
	if (!pEntity || (m_nRequiredFlags && !(pEntity->GetFlags() & m_nRequiredFlags)))
		return ITERATION_CONTINUE;
	// Checked after the filter, so a full list ends the search at the next match, which is
	// dropped. Capacity 0 writes nothing.
	if (m_nCount >= m_nCapacity)
		return ITERATION_STOP;
	m_pList[m_nCount++] = pEntity;
	return ITERATION_CONTINUE;
}

int UTIL_EntitiesInBox(C_BaseEntity **pList, int capacity, const Vector &mins, const Vector &maxs,
					   int requiredFlags, SpatialPartitionListMask_t partitionMask)
{
	CFlaggedEntitiesEnum entities(pList, capacity, requiredFlags);
	if (g_pSpatialPartition)
		g_pSpatialPartition->EnumerateElementsInBox(partitionMask, mins, maxs, false, &entities);
	return entities.GetCount();
}

int UTIL_EntitiesInSphere(C_BaseEntity **pList, int capacity, const Vector &centre, float radius,
						  int requiredFlags, SpatialPartitionListMask_t partitionMask)
{
	CFlaggedEntitiesEnum entities(pList, capacity, requiredFlags);
	if (g_pSpatialPartition)
		g_pSpatialPartition->EnumerateElementsInSphere(partitionMask, centre, radius, false, &entities);
	return entities.GetCount();
}

// Runs the whole search here, so walking the query touches just the stored pointers. Matches
// beyond kMaxSphereQuery are left out, and the pointers are not checked again later.
CEntitySphereQuery::CEntitySphereQuery(const Vector &centre, float radius, int requiredFlags,
									   SpatialPartitionListMask_t partitionMask)
{
	m_nListCount = UTIL_EntitiesInSphere(m_pList, kMaxSphereQuery, centre, radius, requiredFlags, partitionMask);
}
