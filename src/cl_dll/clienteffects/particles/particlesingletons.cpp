/*
 * Keeps eight shared emitters, so that a caller can add one particle without an effect of its own.
 * Level start creates them from a table and level end releases them; between the two,
 * AddSingletonParticle copies prepared particles in and DrawSingletons draws one half of the set.
 * The table order, the emitter array and the index 2 x kind + sky must agree.
 */
#include "cl_dll/clienteffects/particles/particlesingletons.h"

#include "cl_dll/clienteffects/particles/fireemitters.h"
#include "ostrum0/dbg.h"

#include <cstring>

namespace
{
using CreateFunc_t = ParticleEffectPtr (*)(const char *);

struct SingletonSpec_t
{
	const char *m_pszDebugName;
	CreateFunc_t m_pfnCreate;
};

// Rows are in SingletonKind_t order, normal before sky. GetSingletonEmitter casts to
// CSimpleEmitter, so each creator has to make that class or one derived from it.
constexpr SingletonSpec_t SINGLETONS[SINGLETON_EMITTER_COUNT] = {
	{"Simple Particle Singleton", &CSimpleEmitter::Create},
	{"Simple Particle Singleton [sky]", &CSimpleEmitter::Create},
	{"Ember Particle Singleton", &CEmberEffect::Create},
	{"Ember Particle Singleton [sky]", &CEmberEffect::Create},
	{"Fire Smoke Particle Singleton", &CFireSmokeEffect::Create},
	{"Fire Smoke Particle Singleton [sky]", &CFireSmokeEffect::Create},
	{"Fire Particle Singleton", &CFireParticle::Create},
	{"Fire Particle Singleton [sky]", &CFireParticle::Create},
};

// The life and size a copied particle is first taken with.
constexpr float SINGLETON_TAKE_DIE_TIME = 3.0f;
constexpr unsigned char SINGLETON_TAKE_SIZE = 10;

ParticleEffectPtr g_SingletonEmitters[SINGLETON_EMITTER_COUNT];

CEZParticleInit g_EZParticleInit;
} // namespace

ParticleEffectPtr InitSingleton(const ParticleEffectPtr &pEmitter)
{
	if (!pEmitter)
		Error("InitSingleton: pEmitter is NULL");
	CParticleEffectBinding &binding = pEmitter->GetBinding();
	// The leaf system must not draw these emitters, because DrawSingletons draws them explicitly.
	binding.SetShouldDraw(false);
	pEmitter->SetSortOrigin(Vector(0.0f, 0.0f, 0.0f));
	binding.SetBounds(Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f), true);
	return pEmitter;
}

void CEZParticleInit::LevelInitPreEntity()
{
	for (int i = 0; i < SINGLETON_EMITTER_COUNT; ++i)
		g_SingletonEmitters[i] = InitSingleton(SINGLETONS[i].m_pfnCreate(SINGLETONS[i].m_pszDebugName));
}

void CEZParticleInit::LevelShutdownPreEntity()
{
	for (ParticleEffectPtr &pEmitter : g_SingletonEmitters)
		pEmitter = nullptr;
}

CSimpleEmitter *GetSingletonEmitter(int nIndex)
{
	if (nIndex < 0 || nIndex >= SINGLETON_EMITTER_COUNT)
		return nullptr;
	return static_cast<CSimpleEmitter *>(g_SingletonEmitters[nIndex].Get());
}

void AddSingletonParticle(SingletonKind_t eKind, const SimpleParticle &prepared, PMaterialHandle hMaterial,
						  bool bSky)
{
	// Fire smoke in the sky box is 2 x 2 + 1 = 5, the sixth row of the table.
	CSimpleEmitter *pEmitter = GetSingletonEmitter(2 * eKind + (bSky ? 1 : 0));
	if (!pEmitter)
		return;
	// The life and size given here are placeholders, overwritten by the copy below.
	SimpleParticle *pParticle =
		pEmitter->AddSimpleParticle(hMaterial, prepared.m_vecPos, SINGLETON_TAKE_DIE_TIME, SINGLETON_TAKE_SIZE);
	if (!pParticle)
		return;
	// The copy covers the whole record, including the list links and material of the prepared
	// particle. The links of the new particle are saved and put back, or its list would be broken;
	// its material is kept because it was taken under that one.
	Particle *pPrev = pParticle->m_pPrev;
	Particle *pNext = pParticle->m_pNext;
	PMaterialHandle hOwnMaterial = pParticle->m_pMaterial;
	std::memcpy(static_cast<void *>(pParticle), &prepared, sizeof(SimpleParticle));
	pParticle->m_pPrev = pPrev;
	pParticle->m_pNext = pNext;
	pParticle->m_pMaterial = hOwnMaterial;
}

void AddSimpleSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky)
{
	AddSingletonParticle(SINGLETON_SIMPLE, prepared, hMaterial, bSky);
}

void AddEmberSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky)
{
	AddSingletonParticle(SINGLETON_EMBER, prepared, hMaterial, bSky);
}

void AddFireSmokeSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky)
{
	AddSingletonParticle(SINGLETON_FIRE_SMOKE, prepared, hMaterial, bSky);
}

void AddFireSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky)
{
	AddSingletonParticle(SINGLETON_FIRE, prepared, hMaterial, bSky);
}

void DrawSingletons(bool bSkybox)
{
	// Even indices are the normal emitters and odd ones the sky emitters, hence the step of 2.
	for (int i = bSkybox ? 1 : 0; i < SINGLETON_EMITTER_COUNT; i += 2)
	{
		if (g_SingletonEmitters[i])
			g_SingletonEmitters[i]->GetBinding().DrawModel(1);
	}
}
