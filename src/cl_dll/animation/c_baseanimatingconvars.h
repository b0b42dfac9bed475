// The console variables of the client's animated entities.
#pragma once

#include "ostrum1/convar/convar.h"

// Non-zero: every bone setup builds all bones.
extern ConVar cl_SetupAllBones;
// Kept for sequence debugging; nothing reads it.
extern ConVar r_sequence_debug;
extern ConVar g_debug_ragdoll_visualize;
// How fast a client ragdoll fades out, in alpha per second.
extern ConVar g_ragdoll_fadespeed;
// 0 draws no studio model.
extern ConVar r_drawothermodels;
// Draws the physics hulls of bone followers.
extern ConVar vcollide_wireframe;
// Draws the collision models of ragdolls and physics props.
extern ConVar qcollide_wireframe;
