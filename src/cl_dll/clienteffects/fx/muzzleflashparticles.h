// What the muzzle-flash recipes share: the budget group of their profiler
// scopes, the emitters they put their flashes in, the flash particle every
// recipe starts from, and the call each recipe keeps (fxcalls.h).
#pragma once

#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

inline constexpr const char *MUZZLE_FLASH_GROUP = "Particle/Effect Rendering";

// An emitter in the space of the entity's attachment, x forward; none when the
// entity is missing. Its particles follow the muzzle while they live.
ParticleEffectPtr CreateAttachedFlashEmitter(const char *pszName, int entityIndex, int attachment, int nLocalFlags);
CSimpleEmitter &SimpleEmitterOf(const ParticleEffectPtr &pEffect);

// The material of the format ("effects/muzzleflash%d") with a variant drawn
// from 1 to nVariants.
PMaterialHandle FlashMaterial(CSimpleEmitter &emitter, const char *pszFormat, int nVariants);
// A flash particle: at rest, white, opaque, the size (truncated to a byte)
// both ways, rolled at random by RandomInt(0, 360); null when refused.
SimpleParticle *AddFlashParticle(CSimpleEmitter &emitter, PMaterialHandle hMaterial, const Vector &position,
								 float flDieTime, float flSize);
// The unit vector of the angles' pitch and yaw.
Vector FlashForward(const QAngle &angles);

// Keeps the call of a recipe on an entity's attachment.
void KeepAttachedFlashCall(const char *pszRecipe, int entityIndex, int attachment);
