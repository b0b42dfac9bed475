// Small smoke and glow recipes: puffs of simple particles, a smoke source that
// keeps puffing (CSmokeEmitter), and the short coloured flash of an impact
// (CImpactOverlay); and the named effects "Smoke", "GunshipImpact" and
// "CommandPointer" that play them. A particle that cannot be had ends the
// recipe quietly.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class CEffectData;

// numParticles particles of the material at the origin in a new emitter, each
// flying at the velocity, of the colour (r, g, b bytes), fading from the alpha
// to nothing and growing from the scale to twice it over dieTime, turned by
// roll and turning by rollDelta. pEmitter holds the emitter, or nothing when a
// particle could not be had.
void FX_Smoke(ParticleEffectPtr &pEmitter, const Vector &origin, const Vector &velocity, float scale,
			  int numParticles, float dieTime, const unsigned char *pColor, int alpha, const char *pszMaterial,
			  float roll, float rollDelta);
// numParticles puffs, each an emitter of its own, drifting slowly along the
// angles' forward direction and up; of the colour (r, g, b bytes), or of a
// grey of their own when null; of the alpha, or of one of 10..25 each when -1;
// sized 4..8 x the scale. Kept as the call "FX_Smoke" (fxcalls.h).
void FX_SmokePuffs(const Vector &origin, const QAngle &angles, float scale, int numParticles,
				   const unsigned char *pColor, int alpha);
// A smoke source at the origin (or the entity's attachment, when it has one
// and the attachment is not 0) puffing along the angles' forward direction
// every 0.03 s for the duration while its puffs last, of the colour (red,
// green, blue and alpha, 0..255).
void FX_SmokeEmitter(const Vector &origin, const QAngle &angles, C_BaseEntity *pEntity, int nAttachment,
					 float duration, const float colour[4]);
// A flash of the colour (1 a component at full strength) a unit off the
// surface along the normal, fading out over 0.1 s.
void FX_GunshipImpact(const Vector &origin, const Vector &normal, float r, float g, float b);

// "Smoke": a grey smoke source for 100 s at m_vOrigin, or at the attachment
// m_nAttachmentIndex of the entity m_nEntIndex, puffing along m_vAngles.
void SmokeCallback(const CEffectData &data);
// "GunshipImpact": a violet flash at m_vOrigin.
void GunshipImpactCallback(const CEffectData &data);
// "CommandPointer": a flash at m_vOrigin of the colour m_nColor names (0 red,
// 1 blue, 2 green, 3 yellow); any other colour shows nothing.
void CommandPointerCallback(const CEffectData &data);
