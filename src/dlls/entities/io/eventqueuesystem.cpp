// CEventQueueSystem: the game system that empties the event queue when a level
// ends. A loaded game's level never spawns a world to clear it, and the events
// name pooled strings that the level's end frees.
#include "dlls/entities/io/eventqueue.h"
#include "game_shared/gamesystem.h"

namespace
{
class CEventQueueSystem final : public CAutoGameSystem
{
public:
	// After the entities: their removal may still queue events.
	void LevelShutdownPostEntity() override { g_InputEventQueue.Clear(); }
};

CEventQueueSystem g_EventQueueSystem;
} // namespace
