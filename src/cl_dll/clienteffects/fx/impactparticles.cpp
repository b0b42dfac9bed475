/*
 * Supplies the impact recipes with random numbers, tinted colours and puffs. A puff is described
 * in plain ints and floats; filling clamps its sizes and alphas into a particle, and adding also
 * sets the colour and hands it to the shared emitter. Random values come from two separate
 * generators, so swapping one helper for the other changes both sequences.
 */
#include "cl_dll/clienteffects/fx/impactparticles.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/particlesingletons.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr float kCRandRange = 32767.0f;

unsigned char ImpactByte(int value)
{
	// Clamping comes before the cast, so 300 becomes 255 instead of wrapping to 44.
	return static_cast<unsigned char>(std::clamp(value, 0, 255));
}
} // namespace

Vector ImpactRandomVector(float lo, float hi)
{
	// Separate statements fix the order of the draws; as function arguments their order would be
	// unspecified.
	Vector v;
	v.x = RandomFloat(lo, hi);
	v.y = RandomFloat(lo, hi);
	v.z = RandomFloat(lo, hi);
	return v;
}

float ImpactCRand(float lo, float hi)
{
	// The mask keeps 15 bits whatever RAND_MAX is, so both lo and hi can come out.
	return lo + (hi - lo) * (static_cast<float>(std::rand() & 0x7fff) / kCRandRange);
}

Vector ImpactCRandVector(float lo, float hi)
{
	Vector v;
	v.x = ImpactCRand(lo, hi);
	v.y = ImpactCRand(lo, hi);
	v.z = ImpactCRand(lo, hi);
	return v;
}

void TintImpactParticle(unsigned char colour[3], const Vector &surfaceColour, float factor)
{
	for (int i = 0; i < 3; ++i)
		colour[i] = ParticleByte(std::min(1.0f, factor * surfaceColour[i]) * 255.0f);
}

PMaterialHandle ImpactMaterial(const char *pszMaterial)
{
	return g_ParticleMgr.FindOrAddParticleMaterial(pszMaterial);
}

void FillImpactPuff(SimpleParticle &particle, const ImpactPuff_t &puff)
{
	particle.m_vecPos = puff.m_vecPosition;
	particle.m_vecVelocity = puff.m_vecVelocity;
	particle.m_flDieTime = puff.m_flDieTime;
	particle.m_flAge = 0.0f;
	particle.m_ucStartSize = ImpactByte(puff.m_nStartSize);
	particle.m_ucEndSize = ImpactByte(puff.m_nEndSize);
	particle.m_ucStartAlpha = ImpactByte(puff.m_nStartAlpha);
	particle.m_ucEndAlpha = ImpactByte(puff.m_nEndAlpha);
	particle.m_flRoll = puff.m_flRoll;
	particle.m_flRollRate = puff.m_flRollRate;
}

void AddImpactPuff(const ImpactPuff_t &puff, const unsigned char colour[3], const char *pszMaterial)
{
	// Zeroed first because FillImpactPuff leaves the colour and flags untouched.
	SimpleParticle particle{};
	FillImpactPuff(particle, puff);
	std::copy_n(colour, 3, particle.m_ucColor);
	AddSimpleSingletonParticle(particle, ImpactMaterial(pszMaterial), false);
}
