/*
 * Runs the server's frame: RunGameFrame decides whether this call runs and with what frame time,
 * and RunFrameSteps then does the work in a fixed order. The game layer plugs in its own steps
 * through SetGameFrameLayer. A flag carried between calls makes alternate-tick mode skip every
 * call that follows a run.
 */
#include "dlls/entities/frame/gameframe.h"

#include "dlls/entities/frame/framelinefold.h"
#include "dlls/entities/frame/timedevents.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "game_shared/gamesystem.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

ConVar trace_report("trace_report", "0");

namespace
{
GameFrameLayer g_GameFrameLayer;
// Set by a run in alternate-tick mode: the next call is skipped.
bool g_bSkipNextFrame = false;

void RunLayerStep(void (*pfnStep)())
{
	if (pfnStep)
		pfnStep();
}

// The engine's trace counters of the frame (traces, point contents, enumerations),
// read and reset.
void ReportTraceCounts()
{
	if (!trace_report.GetBool() || !g_pEngineTrace)
		return;
	int counts[3];
	int total = 0;
	for (int i = 0; i < 3; ++i)
	{
		// Passing true resets the counter as it is read, so the next report covers only what
		// follows. A negative count is left out of the total.
		counts[i] = g_pEngineTrace->GetStatByIndex(i, true);
		if (counts[i] > 0)
			total += counts[i];
	}
	if (total > 0)
		Msg("Trace: %d, contents %d, enumerate %d\n", counts[0], counts[1], counts[2]);
}
} // namespace

void SetGameFrameLayer(const GameFrameLayer &layer)
{
	g_GameFrameLayer = layer;
}

void RunGameFrame(bool simulating)
{
	// Tested before the skip flag, so a skip still pending is kept until the restore is over.
	if (IsRestoringEntities())
		return;
	if (g_bSkipNextFrame)
	{
		g_bSkipNextFrame = false;
		return;
	}
	if (!g_pFrameState)
	{
		RunFrameSteps(simulating);
		return;
	}
	const float flFrameTime = g_pFrameState->m_flFrameTime;
	if (IsSimulatingOnAlternateTicks())
	{
		g_bSkipNextFrame = true;
		// One run stands for two ticks: a frame time of 0.015 becomes 0.03 for the steps and is
		// put back afterwards.
		g_pFrameState->m_flFrameTime = flFrameTime * 2.0f;
	}
	RunFrameSteps(simulating);
	g_pFrameState->m_flFrameTime = flFrameTime;
}

void RunFrameSteps(bool simulating)
{
	// Declared first so that it is destroyed last, which keeps the fold in place for the output of
	// all the steps, trace report and timed events included.
	const CFrameLineFold fold;
	gEntList.CleanupDeleteList();
	GameSystems_FrameUpdatePreEntityThink();
	RunLayerStep(g_GameFrameLayer.m_pfnStartFrame);
	RunLayerStep(g_GameFrameLayer.m_pfnUpdateNavigationMesh);
	Physics_RunThinkFunctions(simulating);
	GameSystems_FrameUpdatePostEntityThink();
	ServiceEventQueue();
	// Clears entities marked for deletion by the thinks and events above before the client data is
	// updated.
	gEntList.CleanupDeleteList();
	RunLayerStep(g_GameFrameLayer.m_pfnUpdateClientData);
	if (g_pGameRules)
		g_pGameRules->EndGameFrame();
	ReportTraceCounts();
	ServerTimedEvents().FireEvents();
}
