// The AI's global debug flags, g_AIDebugFlags: bit 0 stops every NPC's
// thinking and the scenes that drive NPCs (the "ai_disable" command toggles
// it; a mistake in the built-in schedules sets it), bit 1 is the single-step mode,
// in which each NPC completes tasks only while its step count is below the
// global step target.
#pragma once

constexpr int AI_DEBUG_FLAG_DISABLED = 0x1;
constexpr int AI_DEBUG_FLAG_SINGLE_STEP = 0x2;

extern int g_AIDebugFlags;
// The single-step mode's target: an NPC whose step count has reached it stops.
extern int g_nAISingleStepTarget;

bool AI_IsDisabled();
void AI_SetDisabled(bool bDisabled);
bool AI_IsSingleStepping();
