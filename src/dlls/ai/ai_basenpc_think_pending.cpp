// What the think and movement steps call of the NPC's other parts before those
// parts exist in full: the AI step (the conditions and the schedule step of
// the first form), the fallback for a walk that does not stop, the scripted
// activity test, the list of all NPCs and the AI console variables.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_navigator.h"
#include "ostrum1/convar/convar.h"

std::vector<CAI_BaseNPC *> g_NpcList;

ConVar ai_show_think_tolerance("ai_show_think_tolerance", "0", 0);
ConVar ai_debug_think_ticks("ai_debug_think_ticks", "0", 0);
ConVar ai_rebalance_thinks("ai_rebalance_thinks", "1", 0);
ConVar ai_use_efficiency("ai_use_efficiency", "1", 0);
ConVar ai_use_frame_think_limits("ai_use_frame_think_limits", "1", 0);
ConVar ai_debug_efficiency("ai_debug_efficiency", "0", 0);
ConVar ai_use_think_optimizations("ai_use_think_optimizations", "1", 0);
ConVar ai_auto_contact_solver("ai_auto_contact_solver", "1", 0);

void CAI_BaseNPC::OnFailedToStop()
{
	GetNavigator()->StopMoving();
}

bool CAI_BaseNPC::IsInScriptedActivity()
{
	return GetState() == NPC_STATE_SCRIPT || m_hCine.Get() || HasSpawnFlags(SF_NPC_SCRIPTED_ACTIVITY);
}
