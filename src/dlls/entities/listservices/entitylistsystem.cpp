// CEntityListSystem: the game system that hooks the entity list's services to
// the entity list for the length of each level.
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/listservices/entityclasslist.h"
#include "dlls/entities/listservices/entitytouchmanager.h"
#include "dlls/entities/listservices/notifylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "game_shared/gamesystem.h"

namespace
{
// Listeners are added before the level's entities exist. Most are removed after the entities are
// gone, so they still hear the deletions in between.
class CEntityListSystem final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override
	{
		NotifyList_LevelInitPreEntity();
		gEntList.AddListenerEntity(&EntityTouchManager());
		AimTargetManager().Clear();
		gEntList.AddListenerEntity(&AimTargetManager());
		gEntList.AddListenerEntity(&SimThinkManager());
	}
	// The notify list leaves earlier than the other listeners, so deletions after this point send
	// no destroy events to watchers.
	void LevelShutdownPreEntity() override { NotifyList_LevelShutdownPreEntity(); }
	void LevelShutdownPostEntity() override
	{
		// Each service is unhooked first and then cleared, so no entity pointer is carried over
		// into the next level.
		gEntList.RemoveListenerEntity(&EntityTouchManager());
		EntityTouchManager().Clear();
		gEntList.RemoveListenerEntity(&AimTargetManager());
		AimTargetManager().Clear();
		// Runs while the simulation manager is still listening and its list is still filled.
		gEntList.PostClientMessagesSent();
		gEntList.RemoveListenerEntity(&SimThinkManager());
		SimThinkManager().Clear();
		EntityClassLists_LevelShutdownPostEntity();
	}
	void FrameUpdatePostEntityThink() override
	{
		EntityTouchManager().FrameUpdatePostEntityThink();
	}
};

CEntityListSystem g_EntityListSystem;
} // namespace
