/*
 * Defers partition updates: entities wait as handles in one global queue, and the partition's
 * query callback drains it. Init hooks the callback up and Shutdown unhooks it. Client and server
 * builds differ in how a handle is resolved and in when draining may run.
 */
#include "game_shared/collision/dirtypartitionlist.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#else
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#endif

CDirtySpatialPartitionEntityList g_DirtyPartitionList;

namespace
{
// The entity a queued handle still names, or null once it is gone.
CBaseEntity *ResolveDirtyEntity(const CEntityHandleBase &handle)
{
#ifdef CLIENT_DLL
	return ClientEntityList().GetBaseEntityFromHandle(handle);
#else
	IHandleEntity *pHandleEntity = gEntList.LookupEntity(handle);
	return pHandleEntity ? static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
#endif
}
} // namespace

bool CDirtySpatialPartitionEntityList::Init()
{
	// Init succeeds even with no partition; the list is then simply never registered.
	if (g_pSpatialPartition)
		g_pSpatialPartition->InstallQueryCallback(this);
	return true;
}

void CDirtySpatialPartitionEntityList::Shutdown()
{
	if (g_pSpatialPartition)
		g_pSpatialPartition->RemoveQueryCallback(this);
}

void CDirtySpatialPartitionEntityList::LevelShutdownPostEntity()
{
	m_DirtyEntities.clear();
}

void CDirtySpatialPartitionEntityList::AddGrowing(const CEntityHandleBase &handle)
{
	m_DirtyEntities.push_back(handle);
}

void CDirtySpatialPartitionEntityList::BeforePartitionQuery()
{
#ifdef CLIENT_DLL
	// Boxes read while a network update is applied would be half-updated: the
	// queue waits for the update's end.
	if (!C_BaseEntity::IsAbsQueriesValid())
		return;
#endif
	while (!m_DirtyEntities.empty())
	{
		// The handle is copied and popped before the update, so the loop stays valid should
		// UpdatePartition queue another entity and reallocate the vector; that entity is handled
		// in this same drain.
		const CEntityHandleBase handle = m_DirtyEntities.back();
		m_DirtyEntities.pop_back();
		if (CBaseEntity *pEntity = ResolveDirtyEntity(handle))
			pEntity->CollisionProp()->UpdatePartition();
	}
}
