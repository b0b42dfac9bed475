// CFireSphere: gathers the "env_fire" entities a spatial-partition sphere query
// reports whose origins lie inside the sphere, optionally only burning ones, up
// to the caller's capacity.
#pragma once

#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/vector.h"

class CFire;

class CFireSphere : public IPartitionEnumerator
{
public:
	CFireSphere(CFire **pList, int capacity, bool bOnlyBurning, const Vector &centre, float radius);
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;
	int GetCount() const { return m_nCount; }

private:
	CFire **m_pList;
	int m_nCapacity;
	int m_nCount = 0;
	bool m_bOnlyBurning;
	Vector m_vecCentre;
	float m_flRadiusSqr;
};
