#include "game_shared/collision/dirtypartitionlist.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"

CDirtySpatialPartitionEntityList g_DirtyPartitionList;

bool CDirtySpatialPartitionEntityList::Init()
{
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

void CDirtySpatialPartitionEntityList::BeforePartitionQuery()
{
	while (!m_DirtyEntities.empty())
	{
		const CBaseHandle handle = m_DirtyEntities.back();
		m_DirtyEntities.pop_back();
		IHandleEntity *pHandleEntity = gEntList.LookupEntity(handle);
		if (!pHandleEntity)
			continue;
		CBaseEntity *pEntity = static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity();
		pEntity->CollisionProp()->UpdatePartition();
	}
}
