// The console variables of the NPC base that the think distribution, the
// schedule runner, the debug overlays and the actors read.
#pragma once

class ConVar;

extern ConVar ai_no_select_box;
extern ConVar ai_show_think_tolerance;
extern ConVar ai_debug_think_ticks;
extern ConVar ai_debug_doors;
extern ConVar ai_rebalance_thinks;
extern ConVar ai_use_efficiency;
extern ConVar ai_use_frame_think_limits;
extern ConVar ai_debug_efficiency;
extern ConVar ai_use_think_optimizations;
extern ConVar ai_debug_squads;
extern ConVar ai_debug_loners;
extern ConVar ai_simulate_task_overtime;
extern ConVar scene_showfaceto;
// Whether NPCs hand light physics objects pressed against their feet to a solver.
extern ConVar ai_auto_contact_solver;
