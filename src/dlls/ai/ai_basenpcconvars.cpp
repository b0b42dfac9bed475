/*
 * Defines the AI console variables and their defaults, for other code to read through the header's
 * declarations. Thinking optimizations, rebalancing, efficiency, frame limits and the contact
 * solver start at 1, the rest at 0. Each name may be defined only once in a program.
 */
#include "dlls/ai/ai_basenpcconvars.h"

#include "ostrum1/convar/convar.h"

ConVar ai_no_select_box("ai_no_select_box", "0");
ConVar ai_show_think_tolerance("ai_show_think_tolerance", "0");
ConVar ai_debug_think_ticks("ai_debug_think_ticks", "0");
ConVar ai_debug_doors("ai_debug_doors", "0");
ConVar ai_rebalance_thinks("ai_rebalance_thinks", "1");
ConVar ai_use_efficiency("ai_use_efficiency", "1");
ConVar ai_use_frame_think_limits("ai_use_frame_think_limits", "1");
ConVar ai_debug_efficiency("ai_debug_efficiency", "0");
ConVar ai_use_think_optimizations("ai_use_think_optimizations", "1");
ConVar ai_debug_squads("ai_debug_squads", "0");
ConVar ai_debug_loners("ai_debug_loners", "0");
ConVar ai_simulate_task_overtime("ai_simulate_task_overtime", "0");
ConVar scene_showfaceto("scene_showfaceto", "0", 0x80, "When playing back, show the directions of faceto events.");
ConVar ai_auto_contact_solver("ai_auto_contact_solver", "1");
