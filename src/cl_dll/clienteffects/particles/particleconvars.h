// The particle system's console variables: drawing on or off, the stress test
// that refuses most new particles, and the slack around an effect's box in
// the leaf system.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar r_drawparticles;
extern ConVar particle_simulateoverflow;
extern ConVar cl_particleeffect_aabb_buffer;
