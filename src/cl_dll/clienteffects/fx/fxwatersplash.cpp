/*
 * Builds a splash from two particle effects, a spray of trails and a set of droplets, and adds a
 * sound and, for water, a ripple. Both splash functions take the same path: they leave early when
 * the convar is 0, sample the light once, turn the scale into a capped factor s, then fill the
 * spray and the droplets through shared helpers. Water and slime differ in the cap, the spray's
 * shape, the materials and the droplets' colour.
 */
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/fx/fxwater.h"

#include "cl_dll/clienteffects/fx/splashparticle.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/particlesingletons.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/emitsoundparams.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <algorithm>

// Read on each call, so a change takes effect with the next splash.
ConVar cl_show_splashes("cl_show_splashes", "1", 0);

namespace
{
constexpr const char *SPLASH_MATERIAL = "effects/splash2";
constexpr const char *SLIME_SPRAY_MATERIAL = "effects/slime1";
constexpr const char *SLIME_DROPLET_MATERIAL = "effects/splash4";
constexpr const char *SPLASH_SOUND = "Physics.WaterSplash";
constexpr float SPLASH_GRAVITY = 800.0f;
constexpr float SPLASH_SPRAY_DAMPING = 2.0f;
constexpr int SPLASH_DROPLETS = 8;
constexpr float SPLASH_DROPLET_LIFE = 2.0f;
constexpr float SPLASH_RIPPLE_LIFE = 1.5f;

// Includes the ripple's material, since a water splash also makes a ripple.
CClientEffectMaterials s_SplashMaterials{"effects/splash1", SPLASH_MATERIAL, SLIME_DROPLET_MATERIAL,
										 "effects/splashwake1", SLIME_SPRAY_MATERIAL};

// min(1, k x colour) x 255 per channel, k drawn from 0.75..1.25.
void TintSplash(unsigned char out[3], const Vector &colour)
{
	// One k serves all three channels, so the brightness varies but the hue holds until a channel
	// reaches 1: (1, 0.5, 0.5) with k 1.25 gives (1, 0.625, 0.625).
	const float k = EngineRandomFloat(0.75f, 1.25f);
	for (int i = 0; i < 3; ++i)
		out[i] = ParticleByte(std::min(1.0f, k * colour[i]) * 255.0f);
}

// How a splash's spray flies; the counts and ranges of water or slime.
struct SprayShape_t
{
	int m_nCount;
	// Half the side of the square the trails start in, before it is multiplied by s.
	float m_flOffset;
	// The largest random push on each axis, added to the normal. The sum is not normalised, so it
	// alters the speed as well as the direction.
	float m_flStray;
	float m_flMinWidth;
	float m_flMaxWidth;
	// Slime scales the width and length ranges by s, water does not.
	float m_flStreakScale;
};

struct SplashLight_t
{
	Vector m_vecTint;
	float m_flLuminosity;
};

void EmitSpray(const ParticleEffectPtr &pEffect, PMaterialHandle hMaterial, const Vector &origin,
			   const Vector &normal, float s, const SprayShape_t &shape, const SplashLight_t &light)
{
	// The cast is unchecked: the effect must be one made by CreateSpray.
	auto &spray = *static_cast<CTrailParticles *>(pEffect.Get());
	for (int i = 0; i < shape.m_nCount; ++i)
	{
		// Spread over world x and y whatever the normal is, so the trails start level with the
		// origin.
		const Vector offset(EngineRandomFloat(-shape.m_flOffset, shape.m_flOffset) * s,
							EngineRandomFloat(-shape.m_flOffset, shape.m_flOffset) * s, 0.0f);
		TrailParticle *pParticle = spray.AddTrailParticle(hMaterial, origin + offset);
		// A refused particle ends the spray early; the trails already added stay.
		if (!pParticle)
			return;
		pParticle->m_flAge = 0.0f;
		pParticle->m_flDieTime = EngineRandomFloat(0.25f, 0.5f);
		const Vector direction = Rand15UniformVector(-shape.m_flStray, shape.m_flStray) + normal;
		pParticle->m_vecVelocity = direction * EngineRandomFloat(150.0f * s, 300.0f * s);
		// This extra lift is along world z, not along the normal.
		pParticle->m_vecVelocity.z += EngineRandomFloat(32.0f, 64.0f) * s;
		// Slime of scale 4 has s 0.5, so its widths of 3..6 shrink to 1.5..3; water passes 1 here
		// and keeps 1..3 at any scale.
		pParticle->m_flWidth = EngineRandomFloat(shape.m_flMinWidth, shape.m_flMaxWidth) * shape.m_flStreakScale;
		pParticle->m_flLength = EngineRandomFloat(0.025f, 0.05f) * shape.m_flStreakScale;
		TintSplash(pParticle->m_ucColour, light.m_vecTint);
		// The sampled luminosity is at least 0.25, so spray in full darkness still shows faintly.
		pParticle->m_ucColour[3] = ParticleByte(light.m_flLuminosity * 255.0f);
	}
}

ParticleEffectPtr CreateSpray(const Vector &origin)
{
	ParticleEffectPtr pEffect = CTrailParticles::Create("splash");
	auto &spray = *static_cast<CTrailParticles *>(pEffect.Get());
	spray.SetSortOrigin(origin);
	spray.SetCollisionGravity(SPLASH_GRAVITY);
	spray.AddTrailFlags(TRAIL_DAMP_VELOCITY);
	spray.SetVelocityDamping(SPLASH_SPRAY_DAMPING);
	return pEffect;
}

ParticleEffectPtr CreateDroplets(const Vector &origin, float scale)
{
	ParticleEffectPtr pEffect = CSplashParticle::Create("splish");
	auto &droplets = *static_cast<CSplashParticle *>(pEffect.Get());
	droplets.SetSortOrigin(origin);
	// The floor is the height of the splash itself, where the droplets start.
	droplets.SetFloor(origin.z);
	// Uses the raw scale, not the capped s, so the radius keeps growing after the droplets stop
	// doing so.
	droplets.SetCullRadius(2.0f * scale);
	return pEffect;
}

// Eight droplets, the first the fastest and smallest, each of the colour
// the tint function gives.
template <class Tint>
void EmitDroplets(const ParticleEffectPtr &pEffect, PMaterialHandle hMaterial, const Vector &origin,
				  const Vector &normal, float s, float flLuminosity, Tint tint)
{
	// Unchecked like the spray's cast: the effect must come from CreateDroplets.
	auto &droplets = *static_cast<CSplashParticle *>(pEffect.Get());
	for (int i = 0; i < SPLASH_DROPLETS; ++i)
	{
		auto *pParticle =
			static_cast<SimpleParticle *>(droplets.AddParticle(sizeof(SimpleParticle), hMaterial, origin));
		if (!pParticle)
			return;
		pParticle->m_flAge = 0.0f;
		pParticle->m_flDieTime = SPLASH_DROPLET_LIFE;
		// With a unit normal stretched to 4..6, a stray of at most 0.2 per axis leaves the
		// droplets within a few degrees of it. Normalising then leaves the speed to the next step
		// alone.
		Vector direction = Rand15UniformVector(-0.2f, 0.2f) + normal * EngineRandomFloat(4.0f, 6.0f);
		VectorNormalize(direction);
		// At s 1 the speeds step down from 400 for the first droplet to 50 for the last.
		pParticle->m_vecVelocity = direction * (static_cast<float>(SPLASH_DROPLETS - i) * s * 50.0f);
		tint(pParticle->m_ucColor);
		// u falls from 1 for the first droplet to 0 for the last. At s 1 and luminosity 1 the
		// start sizes run from 12 to 24 and the alphas from 32 to 255, so the fastest droplets are
		// also the faintest.
		const float u = std::clamp(static_cast<float>(SPLASH_DROPLETS - 1 - i) / (SPLASH_DROPLETS - 1), 0.0f, 1.0f);
		pParticle->m_ucStartSize = ParticleByte((1.0f - 0.5f * u) * s * 24.0f);
		// At the largest s, 4, the last droplet grows from 96 to 192; the min keeps any start
		// above 127 from wrapping when doubled.
		pParticle->m_ucEndSize = static_cast<unsigned char>(std::min(255, 2 * pParticle->m_ucStartSize));
		pParticle->m_ucStartAlpha = ParticleByte((255.0f - 223.0f * u) * flLuminosity);
		pParticle->m_ucEndAlpha = 0;
		pParticle->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
		pParticle->m_flRollRate = EngineRandomFloat(-4.0f, 4.0f);
		pParticle->m_ucFlags = 0;
	}
}

void PlaySplashSound(const Vector &origin)
{
	CLocalPlayerFilter filter;
	EmitSoundParams params;
	params.m_nChannel = CHAN_VOICE;
	params.m_pSoundName = SPLASH_SOUND;
	params.m_flVolume = 1.0f;
	params.m_SoundLevel = SNDLVL_NORM;
	params.m_nPitch = PITCH_NORM;
	params.m_pOrigin = &origin;
	C_BaseEntity::EmitSound(filter, 0, params);
}

SplashLight_t SplashLight(const Vector &position)
{
	SplashLight_t light;
	SampleSplashLighting(position, &light.m_vecTint, &light.m_flLuminosity);
	return light;
}
} // namespace

void FX_GunshotSplash(const Vector &origin, const Vector &normal, float scale)
{
	PROFILE_SCOPE_IN_GROUP("FX_GunshotSplash", "Particle/Effect Rendering");
	if (cl_show_splashes.GetInt() == 0)
		return;
	// Sampled off the surface, as many units along the normal as the scale, and shared by spray,
	// droplets and ripple so that they match.
	const SplashLight_t light = SplashLight(origin + normal * scale);
	// Scale 8 gives 1; from 32 upward s stays at 4.
	const float s = std::min(scale / 8.0f, 4.0f);
	const PMaterialHandle hMaterial = g_ParticleMgr.FindOrAddParticleMaterial(SPLASH_MATERIAL);
	const ParticleEffectPtr pSpray = CreateSpray(origin);
	EmitSpray(pSpray, hMaterial, origin, normal, s, SprayShape_t{16, 8.0f, 0.8f, 1.0f, 3.0f, 1.0f}, light);
	const ParticleEffectPtr pDroplets = CreateDroplets(origin, scale);
	// The tint runs once per droplet, so each one draws its own brightness.
	EmitDroplets(pDroplets, hMaterial, origin, normal, s, light.m_flLuminosity,
				 [&light](unsigned char colour[3]) { TintSplash(colour, light.m_vecTint); });
	// The ripple takes s, not the scale: at scale 8 its ring gets the sizes 16 and 128.
	FX_WaterRipple(origin, s, &light.m_vecTint, SPLASH_RIPPLE_LIFE, light.m_flLuminosity);
	PlaySplashSound(origin);
}

void FX_GunshotSlimeSplash(const Vector &origin, const Vector &normal, float scale)
{
	PROFILE_SCOPE_IN_GROUP("FX_GunshotSlimeSplash", "Particle/Effect Rendering");
	if (cl_show_splashes.GetInt() == 0)
		return;
	const SplashLight_t light = SplashLight(origin + normal * scale);
	// Slime stops growing at scale 8, where water goes on to 32.
	const float s = std::min(scale / 8.0f, 1.0f);
	const ParticleEffectPtr pSpray = CreateSpray(origin);
	EmitSpray(pSpray, g_ParticleMgr.FindOrAddParticleMaterial(SLIME_SPRAY_MATERIAL), origin, normal, s,
			  SprayShape_t{24, 16.0f, 0.6f, 3.0f, 6.0f, s}, light);
	const ParticleEffectPtr pDroplets = CreateDroplets(origin, scale);
	// Dropping blue and cutting green turns a white tint into (1, 0.8, 0). This brightness is
	// drawn once for the whole splash; TintSplash then varies each droplet around it.
	const Vector slime = Vector(light.m_vecTint.x, 0.8f * light.m_vecTint.y, 0.0f) * EngineRandomFloat(0.75f, 1.0f);
	EmitDroplets(pDroplets, g_ParticleMgr.FindOrAddParticleMaterial(SLIME_DROPLET_MATERIAL), origin, normal, s,
				 light.m_flLuminosity, [&slime](unsigned char colour[3]) { TintSplash(colour, slime); });
	PlaySplashSound(origin);
}

CClientEffect &PrecacheEffectSplash()
{
	return s_SplashMaterials;
}
