/*
 * Creates, simulates and draws an effect made of point particles. Callers get a renderer from
 * Create, then fill in what AddParticle returns. In each simulation step a particle loses life, is
 * removed or stepped by StepTEPointParticle, and then moves; drawing reads the stored position and
 * colour without changing them.
 */
#include "cl_dll/clienteffects/tempents/teparticlerenderer.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/tempents/teparticleramps.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"

#include <new>

namespace
{
constexpr const char *POINT_PARTICLE_MATERIAL = "particle/particledefault";
// The share of the world's gravity one second adds to a falling type.
constexpr float GRAVITY_SHARE = 0.05f;
// Stored bytes to the 0..1 the quad is drawn with.
constexpr float BYTE_TO_UNIT = 1.0f / 255.9f;
} // namespace

ParticleEffectPtr CTEParticleRenderer::Create(const char *pszDebugName, const Vector &origin)
{
	// A failed allocation gives null instead of throwing, and the caller gets an empty pointer to
	// test.
	auto *pRenderer = new (std::nothrow) CTEParticleRenderer(pszDebugName);
	if (!pRenderer)
		return ParticleEffectPtr();
	pRenderer->SetDeleteWhenDone(true);
	pRenderer->SetSortOrigin(origin);
	return ParticleEffectPtr(pRenderer);
}

TEPointParticle *CTEParticleRenderer::AddParticle()
{
	// Looked up on the first particle and kept for the later ones.
	if (!m_hParticleMaterial)
		m_hParticleMaterial = g_ParticleMgr.FindOrAddParticleMaterial(POINT_PARTICLE_MATERIAL);
	auto *pParticle = static_cast<TEPointParticle *>(
		CParticleEffect::AddParticle(sizeof(TEPointParticle), m_hParticleMaterial, GetSortOrigin()));
	if (pParticle)
		pParticle->m_nRamp = 0;
	return pParticle;
}

void CTEParticleRenderer::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	// With gravity 800 and dt 0.01, g is 0.4; type 1 takes 20 times that, 8 units a second, which
	// is full gravity.
	const float g = dt * SimulationGravity() * GRAVITY_SHARE;
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<TEPointParticle *>(pNext);
		// Step on before the particle can be removed.
		pNext = iterator.GetNext();
		pParticle->m_flLifetime -= dt;
		// A particle with exactly 0 left still gets this step.
		if (pParticle->m_flLifetime < 0.0f)
		{
			iterator.RemoveParticle(pParticle);
			continue;
		}
		StepTEPointParticle(*pParticle, dt, g);
		// Moves by the velocity just updated.
		pParticle->m_vecPos += pParticle->m_vecVelocity * dt;
	}
}

void CTEParticleRenderer::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const TEPointParticle *>(pNext);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		const Vector colour(pParticle->m_uchColor[0] * BYTE_TO_UNIT, pParticle->m_uchColor[1] * BYTE_TO_UNIT,
							pParticle->m_uchColor[2] * BYTE_TO_UNIT);
		RenderParticle_ColorSize(iterator.GetDrawContext(), position, colour, pParticle->m_uchAlpha * BYTE_TO_UNIT,
								 m_flParticleSize);
		// The transformed depth goes back to the iterator with each particle.
		pNext = iterator.GetNext(position.z);
	}
}
