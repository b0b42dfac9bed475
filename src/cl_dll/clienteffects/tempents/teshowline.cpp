/*
 * Lays a row of still particles from a moving start point toward an end. The caller's point is
 * advanced in place, so it ends up past the last particle added.
 */
#include "cl_dll/clienteffects/tempents/teparticlekindeffects.h"

#include "cl_dll/clienteffects/tempents/teparticlerenderer.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
constexpr float LINE_SPACING = 3.0f;
constexpr float LINE_LIFETIME = 30.0f;
} // namespace

void EmitShowLine(CTEParticleRenderer &renderer, Vector &current, const Vector &end)
{
	Vector step = end - current;
	float length = VectorNormalize(step);
	step *= LINE_SPACING;
	// A length of 10 runs at 10, 7, 4 and 1: four particles at 0, 3, 6 and 9, with current left at
	// 12. Zero length adds none.
	for (int round = 0; length > 0.0f && round < MAX_TE_PARTICLE_ROUNDS; ++round)
	{
		length -= LINE_SPACING;
		TEPointParticle *pParticle = renderer.AddParticle();
		// The round is used up, but current stays, so the next particle takes this place.
		if (!pParticle)
			continue;
		pParticle->m_vecVelocity = Vector(0.0f, 0.0f, 0.0f);
		pParticle->m_flLifetime = LINE_LIFETIME;
		pParticle->m_uchColor[0] = 0;
		pParticle->m_uchColor[1] = 255;
		pParticle->m_uchColor[2] = 255;
		pParticle->m_uchAlpha = 255;
		pParticle->m_nType = 0;
		pParticle->m_vecPos = current;
		current += step;
	}
}

void PlayShowLine(Vector &current, const Vector &end)
{
	ParticleEffectPtr pRenderer = CTEParticleRenderer::Create("TEShowLine", current);
	if (pRenderer)
		EmitShowLine(*static_cast<CTEParticleRenderer *>(pRenderer.Get()), current, end);
}
