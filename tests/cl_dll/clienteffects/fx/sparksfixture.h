// The spark recipes' stage: the temporary-entity stage (a local player, the
// particle pool, recording dynamic lights) with the engine's and the
// platform's random streams both drawing either a fixed fraction into every
// range or from a seeded stream, and the effects a recipe made found by name.
#pragma once

#include "../tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/particles/particleeffect.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sparkstest
{
// Every draw lies the same fraction into its range: 0 gives the low end and
// 1 the high end, both included.
class CFractionRandom final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	float RandomFloat(float flMinVal, float flMaxVal) override
	{
		return flMinVal + m_flFraction * (flMaxVal - flMinVal);
	}
	int RandomInt(int iMinVal, int iMaxVal) override
	{
		return iMinVal + static_cast<int>(std::lround(m_flFraction * static_cast<float>(iMaxVal - iMinVal)));
	}
	float RandomFloatExp(float flMinVal, float flMaxVal, float) override { return RandomFloat(flMinVal, flMaxVal); }
	void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = RandomFloat(pMins[i], pMaxs[i]);
	}

	float m_flFraction = 0.5f;
};

// The live effects of that debug name, oldest first.
inline std::vector<CParticleEffect *> EffectsNamed(const std::string &name)
{
	std::vector<CParticleEffect *> effects;
	const auto &bindings = g_ParticleMgr.GetEffects();
	for (auto i = bindings.Head(); i != bindings.InvalidIndex(); i = bindings.Next(i))
	{
		auto *pEffect = dynamic_cast<CParticleEffect *>(bindings.Element(i)->GetEffect());
		if (pEffect && name == pEffect->GetDebugName())
			effects.push_back(pEffect);
	}
	return effects;
}

// The particles of every live effect of that name; those of one material in
// the order they were made.
template <class T> std::vector<T *> ParticlesNamed(const std::string &name)
{
	std::vector<T *> particles;
	for (CParticleEffect *pEffect : EffectsNamed(name))
	{
		std::vector<Particle *> list(CParticleEffectBinding::MAX_PARTICLES);
		list.resize(static_cast<size_t>(
			pEffect->GetBinding().GetParticleList(CParticleEffectBinding::MAX_PARTICLES, list.data())));
		// Each material's list holds the newest first.
		std::reverse(list.begin(), list.end());
		for (Particle *pParticle : list)
			particles.push_back(static_cast<T *>(pParticle));
	}
	return particles;
}

inline int ParticleCountNamed(const std::string &name)
{
	int nCount = 0;
	for (CParticleEffect *pEffect : EffectsNamed(name))
		nCount += pEffect->GetBinding().GetParticleCount();
	return nCount;
}

class SparksTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		m_pSavedEngineRandom = g_pEngineRandom;
		m_pSavedPlatformRandom = g_pUniformRandomStream;
		UseFraction(0.5f);
	}
	void TearDown() override
	{
		InstallUniformRandomStream(m_pSavedPlatformRandom);
		g_pEngineRandom = m_pSavedEngineRandom;
		TempEntsTest::TearDown();
	}

	// Both streams draw that fraction into every range.
	void UseFraction(float flFraction)
	{
		m_Fraction.m_flFraction = flFraction;
		UseStream(m_Fraction);
	}
	// Both streams draw from one stream of that seed.
	void UseSeed(int nSeed)
	{
		m_Seeded.SetSeed(nSeed);
		UseStream(m_Seeded);
	}
	// A fresh pool of that many particles.
	void UsePool(int nParticles) { ASSERT_TRUE(g_ParticleMgr.Init(nParticles, &MaterialSystem())); }

private:
	void UseStream(IUniformRandomStream &stream)
	{
		g_pEngineRandom = &stream;
		InstallUniformRandomStream(&stream);
	}

	CFractionRandom m_Fraction;
	CUniformRandomStream m_Seeded;
	IUniformRandomStream *m_pSavedEngineRandom = nullptr;
	IUniformRandomStream *m_pSavedPlatformRandom = nullptr;
};
} // namespace sparkstest
