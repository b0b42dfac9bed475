// The untouch-check queue: entities that moved and must have their touches
// checked again; the game frame processes it after the entities thought.
#pragma once

#include "dlls/entities/list/entitylist.h"

#include <vector>

class CEntityTouchManager final : public IEntityListener
{
public:
	// Queues an entity that is not marked for deletion; the caller has set
	// ENTFLAG_UNTOUCH_CHECK_QUEUED.
	void Add(CBaseEntity *pEntity);
	void OnEntityDeleted(CBaseEntity *pEntity) override;
	// Checks every entity queued before the call; those queued meanwhile wait.
	void FrameUpdatePostEntityThink();
	int QueuedCount() const { return static_cast<int>(m_Queue.size()); }
	void Clear() { m_Queue.clear(); }

private:
	std::vector<CBaseEntity *> m_Queue;
	std::vector<CBaseEntity *> m_Checking;
};

CEntityTouchManager &EntityTouchManager();
void EntityTouch_Add(CBaseEntity *pEntity);
// The untouch check of one entity: ends the touches its latest move did not
// refresh and takes it off the queue.
void PhysicsCheckForEntityUntouch(CBaseEntity *pEntity);
