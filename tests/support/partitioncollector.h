// CCollect: a spatial-partition enumerator that keeps every element it is shown.
#pragma once

#include "interfaces/ispatialpartition.h"

#include <vector>

class CCollect : public IPartitionEnumerator
{
public:
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override
	{
		m_Found.push_back(pHandleEntity);
		return ITERATION_CONTINUE;
	}
	bool Has(const IHandleEntity *pEntity) const
	{
		for (const IHandleEntity *pFound : m_Found)
			if (pFound == pEntity)
				return true;
		return false;
	}
	std::vector<IHandleEntity *> m_Found;
};
