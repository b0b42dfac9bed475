// What the impact recipes share: random vectors from the platform's stream
// and from the C library's generator, tints of the lit surface's colour, and
// the puffs they hand to the shared emitter.
#pragma once

#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "ostrum1/mathlib/vector.h"

// The budget group the impact recipes are profiled in, and their materials.
inline constexpr const char *kImpactEffectGroup = "Particle/Effect Rendering";
inline constexpr const char *kImpactSmokeMaterial = "particle/particle_smokegrenade";
inline constexpr const char *kImpactBloodMaterial = "effects/blood";
inline constexpr const char *kImpactBlood2Material = "effects/blood2";

// The platform's RandomFloat(lo, hi) on each axis in turn.
Vector ImpactRandomVector(float lo, float hi);
// The C library's generator scaled from 0..32767 into lo..hi.
float ImpactCRand(float lo, float hi);
Vector ImpactCRandVector(float lo, float hi);
// min(1, factor x colour) x 255 for each component.
void TintImpactParticle(unsigned char colour[3], const Vector &surfaceColour, float factor);
// The material's handle in the particle manager.
PMaterialHandle ImpactMaterial(const char *pszMaterial);

// A puff as the recipes describe it; the rest of the particle is zero.
struct ImpactPuff_t
{
	Vector m_vecPosition;
	Vector m_vecVelocity;
	float m_flDieTime;
	int m_nStartSize;
	int m_nEndSize;
	int m_nStartAlpha;
	int m_nEndAlpha;
	float m_flRoll;
	float m_flRollRate;
};
// Fills the particle with the puff.
void FillImpactPuff(SimpleParticle &particle, const ImpactPuff_t &puff);
// Hands the puff to the normal shared emitter with that tint.
void AddImpactPuff(const ImpactPuff_t &puff, const unsigned char colour[3], const char *pszMaterial);
