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

	void Add(const CEntityHandleBase &handle) { m_DirtyEntities.push_back(handle); }
	int Count() const { return static_cast<int>(m_DirtyEntities.size()); }

private:
	std::vector<CEntityHandleBase> m_DirtyEntities;
};

extern CDirtySpatialPartitionEntityList g_DirtyPartitionList;
