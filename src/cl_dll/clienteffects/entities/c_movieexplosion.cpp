/*
 * Throws out a swarm of emitters from the entity's origin and lets them shed short-lived glowing
 * particles. Creation on the client leads to Start, which registers the effect and seeds the
 * emitters; Update then moves them and spawns particles, while the simulate and render callbacks
 * age and draw what was spawned. A non-null m_pParticleMgr marks a successful start, and both
 * Update and the destructor rely on it.
 */
#include "cl_dll/clienteffects/entities/c_movieexplosion.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cmath>

RECEIVE_TABLE_BEGIN_DERIVED(DT_MovieExplosion, DT_BaseParticleEntity)
RECEIVE_TABLE_END(DT_MovieExplosion);

CLIENT_NETCLASS_REGISTER(C_MovieExplosion, DT_MovieExplosion, MovieExplosion)

namespace
{
constexpr float MOVIE_STRENGTH_FACTOR = 1.0471967f;
constexpr float MOVIE_RENDER_PI = 3.14159f;
constexpr float MOVIE_SPREAD_SPEED = 40.0f;
constexpr float MOVIE_EMITTER_SHARE = 0.2f;

// The vector is not normalised, so emitters differ in speed as well as in direction.
Vector MovieEmitterDirection()
{
	const float x = Rand15Fraction() * 2.0f - 1.0f;
	const float y = Rand15Fraction() * 2.0f - 1.0f;
	const float z = Rand15Fraction() * 2.0f - 1.0f;
	return Vector(x, y, z);
}

// Mixes a random spread of 40 units a second, centred on zero, with a fifth of the emitter's
// speed. For an emitter component of 100 the result lies between 0 and 40.
float MovieSpreadComponent(float emitterVelocity)
{
	return Rand15Fraction() * MOVIE_SPREAD_SPEED - MOVIE_SPREAD_SPEED * 0.5f + MOVIE_EMITTER_SHARE * emitterVelocity;
}
} // namespace

C_MovieExplosion::~C_MovieExplosion()
{
	if (m_pParticleMgr)
		m_pParticleMgr->RemoveEffect(&m_ParticleEffect);
}

void C_MovieExplosion::OnDataChanged(DataUpdateType_t updateType)
{
	C_BaseEntity::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		Start(&g_ParticleMgr, nullptr);
}

void C_MovieExplosion::Start(CParticleMgr *pParticleMgr, KeyValues *)
{
	// A refused registration returns before m_pParticleMgr is set, which leaves Update and the
	// destructor with nothing to do.
	if (!pParticleMgr->AddEffect(&m_ParticleEffect, this))
		return;
	for (Emitter_t &emitter : m_Emitters)
	{
		emitter.m_vecVelocity = MovieEmitterDirection() * EMITTER_SPEED;
		emitter.m_vecPosition = GetAbsOrigin();
		emitter.m_flSpawnInterval = 1.0f / EMIT_RATE;
		// A zero countdown makes each emitter spawn on its first Update.
		emitter.m_flSpawnCountdown = 0.0f;
	}
	m_flTotalTime = 0.0f;
	m_hMaterial = pParticleMgr->FindOrAddParticleMaterial("particle/particle_sphere");
	m_pParticleMgr = pParticleMgr;
}

void C_MovieExplosion::Update(float flTimeDelta)
{
	if (!m_pParticleMgr)
		return;
	m_flTotalTime += flTimeDelta;
	// Emitters stop for good here, but particles already out go on ageing in SimulateParticles.
	// m_flEmitStrength keeps its last value.
	if (m_flTotalTime > EMIT_SECONDS)
		return;
	// Half a sine wave over the emitting time: 0 at the start, 1 at 1.5 seconds and about 0 at 3.
	// It scales the opacity of the whole effect, old particles included.
	m_flEmitStrength = std::sin(m_flTotalTime * MOVIE_STRENGTH_FACTOR);
	for (Emitter_t &emitter : m_Emitters)
		RunEmitter(emitter, flTimeDelta);
}

void C_MovieExplosion::RunEmitter(Emitter_t &emitter, float flTimeDelta)
{
	emitter.m_vecPosition += emitter.m_vecVelocity * flTimeDelta;
	emitter.m_vecVelocity *= EMITTER_DRAG;
	float remaining = flTimeDelta;
	// Spends the frame's time in spawn intervals and carries the rest over. With a delta of 0.1, a
	// zero countdown and an interval of 0.067, two particles spawn and a countdown of about 0.033
	// is left. The interval must be positive or the loop would not run down.
	while (remaining >= emitter.m_flSpawnCountdown)
	{
		remaining -= emitter.m_flSpawnCountdown;
		emitter.m_flSpawnCountdown = emitter.m_flSpawnInterval;
		auto *pParticle = static_cast<Particle_t *>(m_ParticleEffect.AddParticle(sizeof(Particle_t), m_hMaterial));
		// The interval has already been paid for, so a failed allocation loses one particle and
		// the loop still ends.
		if (!pParticle)
			continue;
		pParticle->m_vecPos = emitter.m_vecPosition;
		const Vector &velocity = emitter.m_vecVelocity;
		pParticle->m_vecVelocity =
			Vector(MovieSpreadComponent(velocity.x), MovieSpreadComponent(velocity.y), MovieSpreadComponent(velocity.z));
		pParticle->m_flAge = 0.0f;
	}
	emitter.m_flSpawnCountdown -= remaining;
}

void C_MovieExplosion::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<Particle_t *>(pNext);
		// The next particle is fetched first because the current one may be removed below.
		pNext = iterator.GetNext();
		pParticle->m_flAge += dt;
		if (pParticle->m_flAge > PARTICLE_SECONDS)
			iterator.RemoveParticle(pParticle);
		else
			pParticle->m_vecPos += pParticle->m_vecVelocity * dt;
	}
}

void C_MovieExplosion::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (const Particle *p = iterator.GetFirst(); p;)
	{
		const auto *pParticle = static_cast<const Particle_t *>(p);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		// Zero at birth, one at half a second and about zero again at one second, so a particle
		// swells to orange and fades before it is removed.
		const float v = std::sin(pParticle->m_flAge * MOVIE_RENDER_PI);
		RenderParticle_ColorSize(iterator.GetDrawContext(), position, Vector(v, v * 0.5f, 0.0f), v * m_flEmitStrength,
								 PARTICLE_SIZE);
		// The iterator takes the depth of the particle just drawn, so the transform has to come
		// before this call.
		p = iterator.GetNext(position.z);
	}
}
