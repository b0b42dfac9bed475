/*
 * Moves particles through a collision object and draws each as a streak along its velocity.
 * SetupCollision prepares that object, AddTrailParticle makes a particle whose die time, length
 * and width the caller must still set, and each simulation step then moves, damps and ages what
 * the render pass draws. Both loops cast to TrailParticle, which is not a SimpleParticle, so
 * particles must come from AddTrailParticle and not from the inherited AddSimpleParticle. The base
 * emitter's wind, roll and near fade play no part here.
 */
#include "cl_dll/clienteffects/particles/trailparticles.h"

#include "cl_dll/clienteffects/fx/particlesegment.h"
#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"

#include <algorithm>

namespace
{
// The shortest streak, in seconds of travel.
constexpr float MIN_STREAK_SCALE = 0.01f;
// How long the fade-in by age lasts.
constexpr float TRAIL_FADE_IN_SECONDS = 0.3f;

// How much of its life the particle has lived; all of it without a life.
float TrailLifeFraction(const TrailParticle &particle)
{
	// A die time of 0 would divide by zero; counting it as a finished life gives the shortest
	// streak instead.
	return particle.m_flDieTime > 0.0f ? particle.m_flAge / particle.m_flDieTime : 1.0f;
}
} // namespace

CTrailParticles::CTrailParticles(const char *pszDebugName) : CSimpleEmitter(pszDebugName) {}

ParticleEffectPtr CTrailParticles::Create(const char *pszDebugName)
{
	auto *pEmitter = new CTrailParticles(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	return ParticleEffectPtr(pEmitter);
}

void CTrailParticles::SetupCollision(const Vector &origin, const Vector *pDirection, float flSpread,
									 float flMinSpeed, float flMaxSpeed, float flGravity, float flDampening,
									 int nFlags, bool bKeepPlanes)
{
	// Flags build up over calls; none is cleared here.
	m_nTrailFlags |= nFlags;
	if (!bKeepPlanes)
		m_nTrailFlags |= TRAIL_KEEP_PLANES;
	m_Collision.Setup(origin, pDirection, flSpread, flMinSpeed, flMaxSpeed, flGravity, flDampening);
}

TrailParticle *CTrailParticles::AddTrailParticle(PMaterialHandle hMaterial, const Vector &position)
{
	auto *pParticle = static_cast<TrailParticle *>(AddParticle(sizeof(TrailParticle), hMaterial, position));
	if (!pParticle)
		return nullptr;
	pParticle->m_vecVelocity = Vector(0.0f, 0.0f, 0.0f);
	std::fill(std::begin(pParticle->m_ucColour), std::end(pParticle->m_ucColour), 255);
	// Until the caller sets a die time, the first simulation step removes the particle, since an
	// age of 0 already reaches it.
	pParticle->m_flDieTime = 0.0f;
	pParticle->m_flAge = 0.0f;
	pParticle->m_flLength = 0.0f;
	pParticle->m_flWidth = 0.0f;
	return pParticle;
}

float CTrailParticles::TrailAlphaFactor(const TrailParticle &particle) const
{
	// The fade-in is tested first and wins when both fade flags are set: at age 0.2 of a 1 s life
	// the factor is 0.2, not 0.8.
	if ((m_nTrailFlags & TRAIL_FADE_IN_BY_AGE) && particle.m_flAge <= TRAIL_FADE_IN_SECONDS)
		return particle.m_flAge;
	if (m_nTrailFlags & TRAIL_FADE_WITH_AGE)
		return 1.0f - TrailLifeFraction(particle);
	return 1.0f;
}

void CTrailParticles::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	if (!(m_nTrailFlags & TRAIL_KEEP_PLANES))
		m_Collision.ForgetPlanes();
	// Held at 0 or above, or a long step would reverse the velocity: 0.1 s at a damping of 4 gives
	// 0.6, but at 20 it would give -1.
	const float flDamping = std::max(0.0f, 1.0f - dt * m_flVelocityDamping);
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pParticle = static_cast<TrailParticle *>(pNext);
		pNext = iterator.GetNext();
		traceresult_t trace;
		m_Collision.MoveParticle(pParticle->m_vecPos, pParticle->m_vecVelocity, nullptr, dt, trace);
		if (m_nTrailFlags & TRAIL_DAMP_VELOCITY)
			pParticle->m_vecVelocity *= flDamping;
		pParticle->m_flAge += dt;
		if (pParticle->m_flAge >= pParticle->m_flDieTime)
			iterator.RemoveParticle(pParticle);
	}
}

void CTrailParticles::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	constexpr float TO_UNIT = 1.0f / 255.0f;
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pParticle = static_cast<const TrailParticle *>(pNext);
		Vector start;
		TransformParticle(effectMatrix, pParticle->m_vecPos, start);
		Vector velocity;
		// Only rotated: a velocity has no position, so the matrix's translation must stay out of
		// it.
		Matrix4x4RotateVector(effectMatrix, pParticle->m_vecVelocity, velocity);
		// Halfway through its life, a length of 0.5 s leaves 0.25 s of travel, so a speed of 200
		// draws 50 units.
		const float flScale =
			std::max(MIN_STREAK_SCALE, (1.0f - TrailLifeFraction(*pParticle)) * pParticle->m_flLength);
		const float flAlpha = TrailAlphaFactor(*pParticle) * TO_UNIT;
		const float colour[4] = {pParticle->m_ucColour[0] * flAlpha, pParticle->m_ucColour[1] * flAlpha,
								 pParticle->m_ucColour[2] * flAlpha, pParticle->m_ucColour[3] * flAlpha};
		const Vector streak = velocity * flScale;
		DrawParticleSegment(iterator.GetDrawContext(), start, streak, std::min(streak.Length(), pParticle->m_flWidth),
							colour, 0.0f, 1.0f);
		pNext = iterator.GetNext(start.z);
	}
}
