// CEntityListSystem: the game system that hooks the entity list's services to
// the entity list for the length of each level.
#include "dlls/entities/gamesystems/gamesystem.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"

namespace
{
class CEntityListSystem final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override
	{
		gEntList.AddListenerEntity(&SimThinkManager());
	}
	void LevelShutdownPostEntity() override
	{
		gEntList.PostClientMessagesSent();
		gEntList.RemoveListenerEntity(&SimThinkManager());
		SimThinkManager().Clear();
	}
};

CEntityListSystem g_EntityListSystem;
} // namespace
