#include "dlls/entities/frame/gameframe.h"

#include "dlls/entities/frame/timedevents.h"
#include "dlls/entities/gamesystems/gamesystem.h"
#include "dlls/entities/io/eventqueueservice.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/simulation/physicsstep.h"

void RunGameFrame(bool simulating)
{
	gEntList.CleanupDeleteList();
	Physics_RunThinkFunctions(simulating);
	GameSystems_FrameUpdatePostEntityThink();
	EventQueue_ServiceEvents();
	gEntList.CleanupDeleteList();
	ServerTimedEvents().FireEvents();
}
