// The particle bursts played where an impact hits a surface, by its material:
// flecks and dust (concrete, tile, wood), dust (dirt, sand), burrower flecks
// with yellow blood, glass shards; and the red and yellow blood bursts. Debris
// and dust take the colour of the lit surface at the hit. Each recipe makes its
// own emitters, fills them once and lets them go.
#pragma once

#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

class CClientEffect;
class CEffectData;

// The colour of the lit surface the trace hit, components in 0..1; white, with
// "Couldn't find surface in GetColorForSurface()\n", when the entity hit is gone.
void GetColorForSurface(const traceresult_t &trace, Vector &colour);

// Flecks (unless noFlecks; wood flecks for material 'W') and seven dust puffs.
void FX_DebrisFlecks(const Vector &origin, const traceresult_t &trace, char materialType, int scale, bool noFlecks);
// A dust cloud of twelve puffs.
void FX_DustImpact(const Vector &origin, const traceresult_t &trace, int scale);
// Burrower flecks, a dust puff, yellow blood and the shell sound.
void FX_BurrowerImpact(const Vector &origin, const traceresult_t &trace);
// Glass shards and a little dust off a surface of that normal.
void FX_GlassImpact(const Vector &origin, const Vector &normal);
// Red blood along the direction, colour and alpha 0..255.
void FX_Blood(const Vector &origin, const Vector &direction, float r, float g, float b, float a);
// Yellow blood thrown back against the direction.
void FX_BugBlood(const Vector &origin, const Vector &direction);
// A faint flash of dust off a surface of that normal.
void FX_CreateImpactDust(const Vector &origin, const Vector &normal);

// The named effect "GlassImpact": glass shards at the record's origin along its normal.
void GlassImpactCallback(const CEffectData &data);
// The registration holding the impact materials from level start to level end.
CClientEffect &PrecacheEffectImpacts();
