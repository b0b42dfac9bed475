// Smallest forms of what the schedule code calls of other areas of the base
// NPC: schedule lookup by local or global id, task and condition names,
// failure texts, activity upkeep, flinch activities, reasonable facing and
// the AI console variables the schedule step reads.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_motor.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

ConVar ai_debug_squads("ai_debug_squads", "0");
ConVar ai_debug_loners("ai_debug_loners", "0");

Activity CAI_BaseNPC::GetFlinchActivity(bool bHeavy, bool bGesture)
{
	if (bGesture)
		return bHeavy ? ACT_GESTURE_BIG_FLINCH : ACT_GESTURE_SMALL_FLINCH;
	return bHeavy ? ACT_BIG_FLINCH : ACT_SMALL_FLINCH;
}

float CAI_BaseNPC::CalcReasonableFacing(bool)
{
	return GetMotor()->GetIdealYaw();
}
