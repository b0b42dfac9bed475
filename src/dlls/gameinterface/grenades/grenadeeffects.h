// The effect resources grenades explode and smoke with: the fireball and
// underwater-explosion sprites (model indices kept for other code too) and the
// smoke sprite; and the game material an explosion against a surface reports.
#pragma once

struct traceresult_t;

extern int g_sModelIndexFireball;
extern int g_sModelIndexWExplosion;

// The material of an explosion in the open: concrete.
constexpr unsigned char MATERIAL_CONCRETE = 'C';

// Precaches the sprites (setting the model indices, the smoke sprite's too).
void PrecacheGrenadeEffects();
// The game-material character of the surface a trace hit.
unsigned char SurfaceGameMaterial(const traceresult_t &trace);
