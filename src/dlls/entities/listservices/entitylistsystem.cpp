// CEntityListSystem: the game system that hooks the entity list's services to
// the entity list for the length of each level.
#include "dlls/entities/gamesystems/gamesystem.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/listservices/simthinkmanager.h"

namespace
{
class CEntityListSystem final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override
	{
		AimTargetManager().Clear();
		gEntList.AddListenerEntity(&AimTargetManager());
		gEntList.AddListenerEntity(&SimThinkManager());
	}
	void LevelShutdownPostEntity() override
	{
		gEntList.RemoveListenerEntity(&AimTargetManager());
		AimTargetManager().Clear();
		gEntList.PostClientMessagesSent();
		gEntList.RemoveListenerEntity(&SimThinkManager());
		SimThinkManager().Clear();
	}
};

CEntityListSystem g_EntityListSystem;
} // namespace
