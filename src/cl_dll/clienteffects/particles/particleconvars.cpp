/*
 * Defines the particle system's console variables with their defaults, each flagged FCVAR_CHEAT:
 * drawing starts on, the overflow test off and the box slack at 2.
 */
#include "cl_dll/clienteffects/particles/particleconvars.h"

ConVar r_drawparticles("r_drawparticles", "1", FCVAR_CHEAT, "Enable/disable particle rendering");
ConVar particle_simulateoverflow("particle_simulateoverflow", "0", FCVAR_CHEAT,
								 "Used for stress-testing particle systems. Randomly denies creation of particles.");
ConVar cl_particleeffect_aabb_buffer("cl_particleeffect_aabb_buffer", "2", FCVAR_CHEAT,
									 "Add this amount to a particle effect's bbox in the leaf system so if it's "
									 "growing slowly, it won't have to be reinserted as often.");
