// Position watchers: entities told of every change of another entity's
// absolute position (rope ends following what they hang on, for example).
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <vector>

class CBaseEntity;

// Implemented by entities that watch another entity's position.
class IPositionWatcher
{
public:
	virtual void OnWatchedEntityMoved(CBaseEntity *pEntity) = 0;

protected:
	~IPositionWatcher() = default;
};

// The watchers of one entity (data object kind POSITIONWATCHER), in the order
// they were attached.
struct CPositionWatcherList
{
	struct Entry
	{
		EHANDLE m_hWatcher;
		IPositionWatcher *m_pWatcher;
	};
	std::vector<Entry> m_Watchers;
};
