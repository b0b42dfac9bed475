#include "dlls/entities/frame/gameframe.h"

#include "dlls/entities/frame/timedevents.h"
#include "dlls/entities/gamesystems/gamesystem.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"

namespace
{
// In alternate-tick mode the frames alternate between skipped and doubled.
bool g_bSkipNextFrame = false;
} // namespace

void RunGameFrame(bool simulating)
{
	if (!IsSimulatingOnAlternateTicks())
	{
		g_bSkipNextFrame = false;
		RunFrameSteps(simulating);
		return;
	}
	bool skip = g_bSkipNextFrame;
	g_bSkipNextFrame = !g_bSkipNextFrame;
	if (skip || !gpGlobals)
		return;
	float frameTime = gpGlobals->m_flFrameTime;
	gpGlobals->m_flFrameTime = frameTime * 2.0f;
	RunFrameSteps(simulating);
	gpGlobals->m_flFrameTime = frameTime;
}

void RunFrameSteps(bool simulating)
{
	gEntList.CleanupDeleteList();
	Physics_RunThinkFunctions(simulating);
	GameSystems_FrameUpdatePostEntityThink();
	ServiceEventQueue();
	gEntList.CleanupDeleteList();
	ServerTimedEvents().FireEvents();
}
