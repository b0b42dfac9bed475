// Bullet tracers and the sounds of bullets passing by and glancing off. A
// tracer is a travelling line segment of the effects list (fxline.h); the
// local player's own tracers are short fixed streaks. The named effects
// "Tracer" and "TracerSound" play them from an effect record.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CClientEffect;
class CEffectData;

// Near-miss kinds (the flags of "TracerSound").
enum TracerNearMissType_t : int
{
	TRACER_NEARMISS_DEFAULT = 1,
	TRACER_NEARMISS_GUNSHIP = 2,
	TRACER_NEARMISS_STRIDER = 4,
	TRACER_NEARMISS_UNDERWATER = 16,
};

// Where the record's tracer starts: its start, or with flag 0x2 the attachment
// of its entity (of the view model when the entity is a weapon the local
// player carries).
Vector GetTracerOrigin(const CEffectData &data);
// A tracer of at least 256 units from start to end at the velocity; with
// makeWhiz the bullet's near-miss sound as well.
void FX_Tracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz);
// A short streak along the record's line from the start, for the local player's
// own shots.
void FX_PlayerTracer(const Vector &start, const CEffectData &data);
// The whiz of a bullet passing the listener, of the near-miss kind; at most one
// a delay across all tracers.
void PlayTracerNearMissSound(const Vector &start, const Vector &end, int tracerType);
// The heavy guns' tracers: drawn only when longer than 256 units.
void FX_GunshipTracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz);
void FX_StriderTracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz);
void FX_GaussTracer(const Vector &start, const Vector &end, int velocity);
// The sound of a bullet glancing off at the position, to the local player.
void FX_RicochetSound(const Vector &position);

// The registration holding the tracers' materials from level start to level end.
CClientEffect &PrecacheEffectsTest();
