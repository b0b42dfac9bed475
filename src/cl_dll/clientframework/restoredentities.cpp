/*
 * Holds a list of entity handles, added one at a time, that one dispatch walks to refresh the
 * partition entry of each entity it can still find, then empties.
 */
#include "cl_dll/clientframework/restoredentities.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"

#include <vector>

namespace
{
std::vector<CBaseHandle> &RestoredEntities()
{
	// Built on first use, so a caller running during static initialisation still finds a
	// constructed list.
	static std::vector<CBaseHandle> s_Handles;
	return s_Handles;
}
} // namespace

void AddRestoredEntity(C_BaseEntity *pEntity)
{
	if (pEntity)
		RestoredEntities().push_back(pEntity->GetRefEHandle());
}

void DispatchRestoredEntities()
{
	for (const CBaseHandle &handle : RestoredEntities())
	{
		// The entity may have gone since it was added; its handle then gives null and is dropped
		// by the clear below.
		if (C_BaseEntity *pEntity = ClientEntityList().GetBaseEntityFromHandle(handle))
		{
			CEngineCacheLock lock;
			pEntity->UpdatePartitionListEntry();
		}
	}
	RestoredEntities().clear();
}

int RestoredEntityCount()
{
	return static_cast<int>(RestoredEntities().size());
}
