/*
 * Moves splash droplets under drag and gravity and hides them as they sink through an optional
 * floor. Each frame SimulateParticles updates a droplet's velocity, then its position, and only
 * then tests it against the floor and its lifetime. Once SetFloor has been called, opacity follows
 * the depth below the floor instead of the base emitter's rule, while age still ends the droplet's
 * life.
 */
#include "cl_dll/clienteffects/fx/splashparticle.h"

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlespin.h"

#include <algorithm>
#include <cmath>

namespace
{
// What is left of a droplet's speed after three seconds in the air.
constexpr float DROPLET_DRAG_PER_3S = 0.0001f;
constexpr float DROPLET_GRAVITY = 800.0f;
// The share of its spin a droplet loses a second, and the spin it keeps.
constexpr float DROPLET_SPIN_LOSS = 4.0f;
constexpr float DROPLET_MIN_SPIN = 0.5f;

// value mapped from a..b onto c..d, held within c..d.
float FloorFade(float value, float a, float b, float c, float d)
{
	if (a == b)
		return value >= b ? d : c;
	const float t = std::clamp((value - a) / (b - a), 0.0f, 1.0f);
	return c + (d - c) * t;
}
} // namespace

CSplashParticle::CSplashParticle(const char *pszDebugName) : CSimpleEmitter(pszDebugName) {}

ParticleEffectPtr CSplashParticle::Create(const char *pszDebugName)
{
	auto *pEmitter = new CSplashParticle(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

void CSplashParticle::SetFloor(float flHeight)
{
	m_flFloorHeight = flHeight;
	m_bUseFloor = true;
}

void CSplashParticle::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<SimpleParticle *>(pNext);
		// Fetched before the current particle can be removed, since the walk must not depend on a
		// removed particle.
		pNext = iterator.GetNext();
		UpdateVelocity(pParticle, dt);
		pParticle->m_vecPos += pParticle->m_vecVelocity * dt;
		if (m_bUseFloor && pParticle->m_vecPos.z + UpdateScale(pParticle) < m_flFloorHeight)
		{
			iterator.RemoveParticle(pParticle);
			continue;
		}
		pParticle->m_flAge += dt;
		UpdateRoll(pParticle, dt);
		if (pParticle->m_flAge >= pParticle->m_flDieTime)
			iterator.RemoveParticle(pParticle);
	}
}

float CSplashParticle::UpdateAlpha(const SimpleParticle *pParticle)
{
	if (!m_bUseFloor)
		return CSimpleEmitter::UpdateAlpha(pParticle);
	const float flSize = UpdateScale(pParticle);
	// With the floor at 100 and a size of 8, a droplet at 98 is half faded and one at 96 is
	// invisible; removal waits until it is below 92.
	return FloorFade(pParticle->m_vecPos.z, m_flFloorHeight, m_flFloorHeight - 0.5f * flSize, 1.0f, 0.0f) *
		   (pParticle->m_ucStartAlpha / 255.0f);
}

float CSplashParticle::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	return SpinWithDrag(pParticle, flTimeDelta, DROPLET_SPIN_LOSS, DROPLET_MIN_SPIN);
}

void CSplashParticle::UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta)
{
	// The power is taken again only when the frame time changes, not for each droplet; 0.03
	// seconds gives a factor of about 0.91.
	if (flTimeDelta != m_flDragTimeDelta)
	{
		m_flDragTimeDelta = flTimeDelta;
		m_flDrag = std::pow(DROPLET_DRAG_PER_3S, flTimeDelta / 3.0f);
	}
	pParticle->m_vecVelocity *= m_flDrag;
	pParticle->m_vecVelocity.z -= DROPLET_GRAVITY * flTimeDelta;
}
