// CEZParticleInit: the shared emitters small effects add single particles
// to, one normal and one sky instance of four kinds, made at each level start
// and let go at its end. The view draws the normal set in the main scene and
// the sky set in the 3-D sky box.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "game_shared/gamesystem.h"

// The kinds of shared emitter, in the order of their emitters.
enum SingletonKind_t
{
	SINGLETON_SIMPLE = 0,
	SINGLETON_EMBER = 1,
	SINGLETON_FIRE_SMOKE = 2,
	SINGLETON_FIRE = 3,
	SINGLETON_KIND_COUNT,
};
constexpr int SINGLETON_EMITTER_COUNT = SINGLETON_KIND_COUNT * 2;

class CEZParticleInit final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override;
	void LevelShutdownPreEntity() override;
};

// Hides the emitter from the leaf system and fixes its box at the origin; a
// null emitter is fatal.
ParticleEffectPtr InitSingleton(const ParticleEffectPtr &pEmitter);
// The shared emitter of the index (2 x kind + sky); null outside a level.
CSimpleEmitter *GetSingletonEmitter(int nIndex);
// Copies the prepared particle into the kind's shared emitter; nothing when
// the emitter is missing or the pool refuses.
void AddSingletonParticle(SingletonKind_t eKind, const SimpleParticle &prepared, PMaterialHandle hMaterial,
						  bool bSky);
void AddSimpleSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky);
void AddEmberSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky);
void AddFireSmokeSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky);
void AddFireSingletonParticle(const SimpleParticle &prepared, PMaterialHandle hMaterial, bool bSky);
// Draws the normal set, or with bSkybox the sky set.
void DrawSingletons(bool bSkybox);
