// The client entities the spatial partition holds in a box or a sphere,
// gathered into the caller's list, keeping those with any of the required flags.
#pragma once

#include "interfaces/ispatialpartition.h"

class C_BaseEntity;
class Vector;

class CFlaggedEntitiesEnum : public IPartitionEnumerator
{
public:
	// requiredFlags 0 takes every entity.
	CFlaggedEntitiesEnum(C_BaseEntity **pList, int capacity, int requiredFlags);
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;
	int GetCount() const { return m_nCount; }

private:
	C_BaseEntity **m_pList;
	int m_nCapacity;
	int m_nRequiredFlags;
	int m_nCount = 0;
};

// The number of entities stored in the list.
int UTIL_EntitiesInBox(C_BaseEntity **pList, int capacity, const Vector &mins, const Vector &maxs,
					   int requiredFlags, SpatialPartitionListMask_t partitionMask);
int UTIL_EntitiesInSphere(C_BaseEntity **pList, int capacity, const Vector &centre, float radius,
						  int requiredFlags, SpatialPartitionListMask_t partitionMask);

// The entities in a sphere, found once at construction and walked in order.
class CEntitySphereQuery
{
public:
	static constexpr int kMaxSphereQuery = 256;

	CEntitySphereQuery(const Vector &centre, float radius, int requiredFlags, SpatialPartitionListMask_t partitionMask);
	// Null past the last one.
	C_BaseEntity *GetCurrentEntity() const { return m_nListIndex < m_nListCount ? m_pList[m_nListIndex] : nullptr; }
	void NextEntity() { ++m_nListIndex; }

private:
	int m_nListIndex = 0;
	int m_nListCount = 0;
	C_BaseEntity *m_pList[kMaxSphereQuery];
};
