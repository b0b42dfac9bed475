// The console variables the movement code reads: world gravity, ground friction
// and stopping speed, the per-axis speed cap and the bounce multiplier.
#pragma once

class ConVar;

extern ConVar sv_gravity;
extern ConVar sv_stopspeed;
extern ConVar sv_friction;
extern ConVar sv_bounce;
extern ConVar sv_maxvelocity;
