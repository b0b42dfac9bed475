/*
 * Simulates and draws smoke that is shaded particle by particle. Init finds the material and
 * prepares m_Lighting with it; the two light setters only store values, which StartRender
 * publishes and RenderParticles reads through LitColour. Simulation stores just age and position,
 * while size, colour and alpha are worked out anew from the age at each drawing.
 */
#include "cl_dll/clienteffects/particles/litsmokeemitter.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The lit colour in 0..255: scaled down so that its largest part is 255 when
// that part is over 1, otherwise taken as a fraction of 255.
Vector LitColourTo255(const Vector &colour)
{
	// Scaling by the largest part keeps the hue: (2, 1, 0.5) is multiplied by 127.5 to give (255,
	// 127.5, 63.75), where clamping each part would shift it.
	const float flLargest = std::max({colour.x, colour.y, colour.z});
	return flLargest > 1.0f ? colour * (255.0f / flLargest) : colour * 255.0f;
}

ParticleDirectionalLight MakeLitSmokeLight(const Vector &position, const Vector &colour, float flIntensity)
{
	ParticleDirectionalLight light;
	light.m_vecPosition = position;
	light.m_vecColour = colour;
	light.m_flIntensity = flIntensity;
	return light;
}
} // namespace

CLitSmokeEmitter::CLitSmokeEmitter(const char *pszDebugName) : CSimpleEmitter(pszDebugName) {}

void CLitSmokeEmitter::Init(const char *pszMaterialName, const Vector &sortOrigin)
{
	m_pMaterial = FindOrAddMaterial(pszMaterialName);
	// Needs the handle just found, since the lighting reads the material's setting here.
	m_Lighting.Init(&g_ParticleMgr, ParticleMaterialOf(m_pMaterial));
	SetSortOrigin(sortOrigin);
	m_bInitialized = true;
}

void CLitSmokeEmitter::SetLocalLight(const Vector &position, const Vector &colour, float flIntensity)
{
	m_Lighting.m_LocalLight = MakeLitSmokeLight(position, colour, flIntensity);
}

void CLitSmokeEmitter::SetPublishedLight(const Vector &position, const Vector &colour, float flIntensity)
{
	m_Lighting.m_PublishedLight = MakeLitSmokeLight(position, colour, flIntensity);
}

void CLitSmokeEmitter::StartRender(Matrix4x4 &)
{
	m_Lighting.StartRender();
}

void CLitSmokeEmitter::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<LitSmokeParticle *>(pNext);
		pNext = iterator.GetNext();
		pParticle->m_flAge += dt;
		pParticle->m_vecPos += pParticle->m_vecVelocity * dt;
		if (pParticle->m_flAge >= pParticle->m_flDieTime)
			iterator.RemoveParticle(pParticle);
	}
}

void CLitSmokeEmitter::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const LitSmokeParticle *>(pNext);
		Vector position;
		TransformParticle(effectMatrix, pParticle->m_vecPos, position);
		const float f = pParticle->m_flAge / pParticle->m_flDieTime;
		// The particle's own colour starts black and grows with age: a byte of 204 at half life
		// gives 204 * 0.5 / 255 = 0.4. The lights are added afterwards and are not scaled by age.
		const Vector base = Vector(pParticle->m_ucColor[0], pParticle->m_ucColor[1], pParticle->m_ucColor[2]) *
							(f / 255.0f);
		const float flSize = pParticle->m_ucStartSize + (pParticle->m_ucEndSize - pParticle->m_ucStartSize) * f;
		// Zero at birth and death, full half-way; with m_ucAlpha 200, a sixth of the life gives
		// sin(pi / 6) * 200 = 100.
		const float flAlpha = std::sin(std::numbers::pi_v<float> * f) * pParticle->m_ucAlpha;
		// Lighting uses the untransformed m_vecPos, so the lights must be given in the same space
		// as the particles; only the quad uses the transformed position.
		RenderParticle_Color255Size(iterator.GetDrawContext(), position,
									LitColourTo255(m_Lighting.LitColour(pParticle->m_vecPos, base)), flAlpha,
									flSize);
		pNext = iterator.GetNext(position.z);
	}
}
