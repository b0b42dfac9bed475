/*
 * The spatial partition calls the enumerator for each element it finds, and the enumerator filters
 * these into an array that its caller owns. The sphere query wraps this with an array of its own,
 * filled once, so its walk does not see entities that enter the sphere later.
 */
#include "dlls/entities/util/entityqueries.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iserverunknown.h"

CFlaggedEntitiesEnum::CFlaggedEntitiesEnum(CBaseEntity **pList, int capacity, int requiredFlags)
	: m_pList(pList), m_nCapacity(capacity), m_nRequiredFlags(requiredFlags)
{
}

IterationRetval_t CFlaggedEntitiesEnum::EnumElement(IHandleEntity *pHandleEntity)
{
	// Looked up again through its handle, so an element the entity list no longer knows is
	// skipped.
	IHandleEntity *pFound = pHandleEntity ? gEntList.LookupEntity(pHandleEntity->GetRefEHandle()) : nullptr;
	CBaseEntity *pEntity = pFound ? static_cast<IServerUnknown *>(pFound)->GetBaseEntity() : nullptr;
	if (!pEntity)
		return ITERATION_CONTINUE;
	// One shared bit is enough: required flags 0x3 accept an entity with only 0x2.
	if (m_nRequiredFlags && !(pEntity->GetFlags() & m_nRequiredFlags))
		return ITERATION_CONTINUE;
	// Tested after the filters, so the search stops at the first match that does not fit; further
	// matches are dropped without a sign to the caller.
	if (m_nCount >= m_nCapacity)
		return ITERATION_STOP;
	m_pList[m_nCount++] = pEntity;
	return ITERATION_CONTINUE;
}

int UTIL_EntitiesInBox(const Vector &mins, const Vector &maxs, CFlaggedEntitiesEnum *pEnum)
{
	if (g_pSpatialPartition)
		g_pSpatialPartition->EnumerateElementsInBox(PARTLIST_ENTITIES, mins, maxs, false, pEnum);
	return pEnum->GetCount();
}

int UTIL_EntitiesInSphere(const Vector &centre, float radius, CFlaggedEntitiesEnum *pEnum)
{
	if (g_pSpatialPartition)
		g_pSpatialPartition->EnumerateElementsInSphere(PARTLIST_ENTITIES, centre, radius, false, pEnum);
	return pEnum->GetCount();
}

CEntitySphereQuery::CEntitySphereQuery(const Vector &centre, float radius, int requiredFlags)
{
	CFlaggedEntitiesEnum enumerator(m_pList, MAX_SPHERE_QUERY, requiredFlags);
	m_nListCount = UTIL_EntitiesInSphere(centre, radius, &enumerator);
}

CBaseEntity *CEntitySphereQuery::GetCurrentEntity() const
{
	// The index may run past the count, and null then marks the end of the walk.
	return m_nListIndex < m_nListCount ? m_pList[m_nListIndex] : nullptr;
}
