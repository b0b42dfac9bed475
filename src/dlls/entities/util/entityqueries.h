// Which entities lie in a box or a sphere: the spatial partition's entity list,
// tested exactly, gathered into a caller's array.
#pragma once

#include "interfaces/ispatialpartition.h"

class CBaseEntity;
class Vector;

// Gathers the entities a partition query reports into the caller's array, up to
// its capacity, keeping only those whose state flags share a bit with the
// required flags (all of them when those are 0).
class CFlaggedEntitiesEnum : public IPartitionEnumerator
{
public:
	CFlaggedEntitiesEnum(CBaseEntity **pList, int capacity, int requiredFlags);
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;
	int GetCount() const { return m_nCount; }

private:
	CBaseEntity **m_pList;
	int m_nCapacity;
	int m_nRequiredFlags;
	int m_nCount = 0;
};

// The number of entities stored.
int UTIL_EntitiesInBox(const Vector &mins, const Vector &maxs, CFlaggedEntitiesEnum *pEnum);
int UTIL_EntitiesInSphere(const Vector &centre, float radius, CFlaggedEntitiesEnum *pEnum);

// The entities in a sphere, found once at construction and walked in order.
class CEntitySphereQuery
{
public:
	static constexpr int MAX_SPHERE_QUERY = 512;

	CEntitySphereQuery(const Vector &centre, float radius, int requiredFlags = 0);
	CBaseEntity *GetCurrentEntity() const;
	void NextEntity() { ++m_nListIndex; }

private:
	int m_nListIndex = 0;
	int m_nListCount = 0;
	CBaseEntity *m_pList[MAX_SPHERE_QUERY];
};
