/*
 * Filters the elements of a sphere query one at a time, writing the accepted fires into the
 * caller's array until it is full.
 */
#include "dlls/effects/fire/firesphere.h"

#include "dlls/effects/fire/fire.h"
#include "dlls/entities/list/entitylist.h"
#include "interfaces/iserverunknown.h"

CFireSphere::CFireSphere(CFire **pList, int capacity, bool bOnlyBurning, const Vector &centre, float radius)
	: m_pList(pList), m_nCapacity(capacity), m_bOnlyBurning(bOnlyBurning), m_vecCentre(centre),
	  m_flRadiusSqr(radius * radius)
{
}

IterationRetval_t CFireSphere::EnumElement(IHandleEntity *pHandleEntity)
{
	if (m_nCount >= m_nCapacity)
		return ITERATION_STOP;
	// A null element, or one the entity list does not find by its handle, is skipped and the query
	// goes on.
	IHandleEntity *pFound = pHandleEntity ? gEntList.LookupEntity(pHandleEntity->GetRefEHandle()) : nullptr;
	CBaseEntity *pEntity = pFound ? static_cast<IServerUnknown *>(pFound)->GetBaseEntity() : nullptr;
	if (!pEntity)
		return ITERATION_CONTINUE;
	auto *pFire = dynamic_cast<CFire *>(pEntity);
	if (!pFire)
		return ITERATION_CONTINUE;
	if (m_bOnlyBurning && !pFire->IsBurning())
		return ITERATION_CONTINUE;
	// Both sides are squared: with radius 16, a fire exactly 16 units away gives 256 >= 256 and
	// stays out.
	if ((pFire->GetAbsOrigin() - m_vecCentre).LengthSqr() >= m_flRadiusSqr)
		return ITERATION_CONTINUE;
	m_pList[m_nCount++] = pFire;
	return m_nCount >= m_nCapacity ? ITERATION_STOP : ITERATION_CONTINUE;
}
