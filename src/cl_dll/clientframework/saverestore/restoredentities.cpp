/*
 * Remembers restored entities by handle until a dispatch refreshes the partition entries of those
 * still alive, or a clear drops the whole list without touching them.
 */
#include "cl_dll/clientframework/saverestore/restoredentities.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"

#include <vector>

namespace
{
std::vector<CBaseEntityHandle> s_RestoredEntities;
}

void AddRestoredEntity(C_BaseEntity *pEntity)
{
	if (pEntity)
		s_RestoredEntities.emplace_back(pEntity);
}

void DispatchRestoredEntities()
{
	for (const CBaseEntityHandle &handle : s_RestoredEntities)
	{
		// An entity deleted since it was added gives null and is passed over.
		if (C_BaseEntity *pEntity = handle.Get())
		{
			CScopedCacheLock lock;
			pEntity->UpdatePartitionListEntry();
		}
	}
	s_RestoredEntities.clear();
}

void ClearRestoredEntities()
{
	s_RestoredEntities.clear();
}

int RestoredEntityCount()
{
	return static_cast<int>(s_RestoredEntities.size());
}
