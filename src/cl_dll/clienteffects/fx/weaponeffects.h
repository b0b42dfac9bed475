// The named effects of the base game's guns and vehicles: bullet impacts
// ("Impact", "ImpactJeep", "ImpactGauss", "AirboatGunImpact",
// "HelicopterImpact"), tracers ("GunshipTracer", "StriderTracer",
// "GaussTracer", "AirboatGunHeavyTracer", "AirboatGunTracer",
// "HelicopterTracer", "AR2Tracer"), the AR2's impact and explosion
// ("AR2Impact", "AR2Explosion") and the vehicles' muzzle flashes
// ("AirboatMuzzleFlash", "ChopperMuzzleFlash", "GunshipMuzzleFlash"). Each
// builds short-lived quads, lines, particles, sounds and lights from one
// effect record and keeps nothing.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CClientEffect;
class CEffectData;

// The budget group of these effects' profiler scopes.
inline constexpr const char *WEAPON_EFFECT_GROUP = "Particle/Effect Rendering";

// Metal sparks and a short flat flash on the surface.
void FX_AirboatImpactFlash(const Vector &position, const Vector &normal, float strength);
// A moving tracer line of at least 128 units; with makeWhiz the gunship's near-miss sound.
void FX_AR2Tracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz);
// The local player's own AR2 tracer: a fixed streak of at most the shot's length.
void FX_PlayerAR2Tracer(const Vector &start, const Vector &end);

// The vehicles' attached muzzle flashes with their light; nothing without the attachment.
void MuzzleFlash_Airboat(int entityIndex, int attachment);
void MuzzleFlash_Chopper(int entityIndex, int attachment);
void MuzzleFlash_Gunship(int entityIndex, int attachment);

// The registration holding the tracers' materials from level start to level end.
CClientEffect &PrecacheTracers();

// The handlers, as the named-effect registry runs them.
void ImpactJeepCallback(const CEffectData &data);
void ImpactGaussCallback(const CEffectData &data);
void ImpactCallback(const CEffectData &data);
void ImpactAirboatGunCallback(const CEffectData &data);
void ImpactHelicopterCallback(const CEffectData &data);
void GunshipTracerCallback(const CEffectData &data);
void StriderTracerCallback(const CEffectData &data);
void GaussTracerCallback(const CEffectData &data);
void AirboatGunHeavyTracerCallback(const CEffectData &data);
void AirboatGunTracerCallback(const CEffectData &data);
void HelicopterTracerCallback(const CEffectData &data);
void AR2TracerCallback(const CEffectData &data);
void AR2ImpactCallback(const CEffectData &data);
void AR2ExplosionCallback(const CEffectData &data);
void AirboatMuzzleFlashCallback(const CEffectData &data);
void ChopperMuzzleFlashCallback(const CEffectData &data);
void GunshipMuzzleFlashCallback(const CEffectData &data);
