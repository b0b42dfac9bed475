// CDirtySpatialPartitionEntityList: the entities whose place in the spatial
// partition is out of date, each queued once, relinked all together just before
// the partition answers its next query.
#pragma once

#include "game_shared/gamesystem.h"
#include "interfaces/basehandle.h"
#include "interfaces/ispatialpartition.h"

#include <vector>

class CDirtySpatialPartitionEntityList : public CAutoGameSystem, public IPartitionQueryCallback
{
public:
	// Installs the list as the partition's query callback.
	bool Init() override;
	void Shutdown() override;
	// Forgets the queue once the level's entities are gone.
	void LevelShutdownPostEntity() override;
	// Relinks the queued entities, the most recently queued first; entities
	// deleted since they were queued are dropped.
	void BeforePartitionQuery() override;

	// The queue keeps its storage from relink to relink: growing it is rare,
	// and kept apart so that queueing needs no frame.
	void Add(const CEntityHandleBase &handle)
	{
		if (m_DirtyEntities.size() == m_DirtyEntities.capacity()) [[unlikely]]
			AddGrowing(handle);
		else
			m_DirtyEntities.push_back(handle);
	}
	int Count() const { return static_cast<int>(m_DirtyEntities.size()); }

private:
	[[gnu::noinline]] void AddGrowing(const CEntityHandleBase &handle);

	std::vector<CEntityHandleBase> m_DirtyEntities;
};

extern CDirtySpatialPartitionEntityList g_DirtyPartitionList;
