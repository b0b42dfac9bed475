/*
 * Keeps the AI's debug switches as bits of one global, which the console command flips through the
 * same functions other code can call.
 */
#include "dlls/ai/ai_disable.h"

#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

int g_AIDebugFlags = 0;
int g_nAISingleStepTarget = 0;

namespace
{
void ToggleAIDisabled()
{
	AI_SetDisabled(!AI_IsDisabled());
	Msg(AI_IsDisabled() ? "AI Disabled.\n" : "AI Enabled.\n");
}
} // namespace

bool AI_IsDisabled()
{
	return (g_AIDebugFlags & AI_DEBUG_FLAG_DISABLED) != 0;
}

bool AI_IsSingleStepping()
{
	return (g_AIDebugFlags & AI_DEBUG_FLAG_SINGLE_STEP) != 0;
}

void AI_SetDisabled(bool bDisabled)
{
	// Only the disabled bit changes, so single-step mode survives: flags 0x3 become 0x2 on
	// enabling.
	if (bDisabled)
		g_AIDebugFlags |= AI_DEBUG_FLAG_DISABLED;
	else
		g_AIDebugFlags &= ~AI_DEBUG_FLAG_DISABLED;
}

ConCommand ai_disable("ai_disable", ToggleAIDisabled,
					  "Stops or restarts the thinking of every NPC and the scenes that drive them.", FCVAR_CHEAT);
