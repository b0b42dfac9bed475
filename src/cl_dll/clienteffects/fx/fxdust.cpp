/*
 * Builds a one-off burst of lit dust particles in a single emitter. The size sets the particle
 * count, the scatter and how far along the direction the burst is centred, while the speed is
 * scaled down and capped. Light is sampled once at that centre and shared by the whole burst, and
 * each particle then draws its own shade, life, size and spin. A particle's index multiplies its
 * horizontal speed, so later ones fly further out. The first refused particle ends the burst.
 */
#include "cl_dll/clienteffects/fx/fxdust.h"

#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/vprof.h"

#include <algorithm>

namespace
{
constexpr const char *kDustPuffGroup = "Particle/Effect Rendering";
constexpr const char *kDustPuffSmokeMaterial = "particle/particle_smokegrenade";
constexpr const char *kDustPuffNoiseMaterial = "particle/particle_noisesphere";
constexpr int kDustPuffMaxCount = 32;
constexpr float kDustPuffMaxSpeed = 48.0f;

int DustPuffCount(float size)
{
	// Half the size, cut to a whole number and clamped: size 10 gives 5, size 1 gives 0 and is
	// raised to 1, and size 100 gives 50 and is held at 32.
	return std::clamp(static_cast<int>(size / 2.0f), 1, kDustPuffMaxCount);
}

// A tenth of the speed; a negative speed blows at 1.
float DustPuffSpeed(float speed)
{
	const float s = speed / 10.0f;
	// Speed 200 gives 20 and speed 1000 is held at 48. A speed of exactly 0 stays 0, so that dust
	// does not move.
	return s < 0.0f ? 1.0f : std::min(s, kDustPuffMaxSpeed);
}

Vector DustPuffLight(const Vector &point)
{
	// Without an engine the dust counts as fully lit.
	return g_pEngineClient ? g_pEngineClient->LightAtPoint(point, true) : Vector(1.0f, 1.0f, 1.0f);
}

void ColourDustPuff(SimpleParticle &puff, const Vector &light)
{
	// One draw serves all three channels, so only the fixed 16 and 8 and the light shift the hue.
	// With n = 64 and full light the colour is (144, 136, 128), a slightly warm grey.
	const float n = static_cast<float>(EngineRandomInt(48, 64));
	puff.m_ucColor[0] = ParticleByte(n * light.x + n + 16.0f);
	puff.m_ucColor[1] = ParticleByte(n * light.y + n + 8.0f);
	puff.m_ucColor[2] = ParticleByte(n * light.z + n);
}

// The puff's i-th particle; false when the emitter refused it.
bool AddDustPuff(CSimpleEmitter &emitter, const PMaterialHandle materials[2], const Vector &centre,
				 const Vector &direction, float size, float s, const Vector &light, int i)
{
	const Vector position = centre + Rand15UniformVector(-size / 4.0f, size / 4.0f);
	const PMaterialHandle hMaterial = materials[EngineRandomInt(0, 1)];
	auto *pPuff = static_cast<SimpleParticle *>(emitter.AddParticle(sizeof(SimpleParticle), hMaterial, position));
	if (!pPuff)
		return false;
	pPuff->m_flAge = 0.0f;
	pPuff->m_flDieTime = EngineRandomFloat(0.4f, 1.5f);
	const float r = EngineRandomFloat(s / 2.0f, s);
	// Particle 0 stands still. With s = 20, particle 5 gets 50 to 100 times the direction's x and
	// y; z is zero, so nothing rises or falls at the start.
	pPuff->m_vecVelocity = Vector(direction.x * r * i, direction.y * r * i, 0.0f);
	ColourDustPuff(*pPuff, light);
	pPuff->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(32, 128));
	pPuff->m_ucEndAlpha = 0;
	pPuff->m_ucStartSize = static_cast<unsigned char>(EngineRandomInt(2, 8));
	pPuff->m_ucEndSize = static_cast<unsigned char>(EngineRandomInt(24, 48));
	pPuff->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pPuff->m_flRollRate = EngineRandomFloat(-1.0f, 1.0f);
	pPuff->m_ucFlags = 0;
	return true;
}
} // namespace

void FX_Dust(const Vector &position, const Vector &direction, float size, float speed)
{
	PROFILE_SCOPE_IN_GROUP("FX_Dust", kDustPuffGroup);
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("dust");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	pEmitter->SetSortOrigin(position);
	pEmitter->SetNearClip(32.0f, 64.0f);
	const int count = DustPuffCount(size);
	const float s = DustPuffSpeed(speed);
	// The direction is used as given, so its length scales this offset as well as the particles'
	// speed.
	const Vector centre = position + direction * size;
	const Vector light = DustPuffLight(centre);
	const PMaterialHandle materials[2] = {pEmitter->FindOrAddMaterial(kDustPuffSmokeMaterial),
										  pEmitter->FindOrAddMaterial(kDustPuffNoiseMaterial)};
	for (int i = 0; i < count; ++i)
	{
		if (!AddDustPuff(*pEmitter, materials, centre, direction, size, s, light, i))
			return;
	}
}
