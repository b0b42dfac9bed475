/*
 * Ages, moves and draws flecks. At each step SimulateParticles removes a fleck whose time is up or
 * hands it to SimulateFleck, which turns it and moves it through m_ParticleCollision. All the
 * emitter's flecks share that one object, so SetupCollision configures them together.
 * RenderParticles only reads the records and derives the fade from their age.
 */
#include "cl_dll/clienteffects/particles/fleckparticles.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"

namespace
{
// Half the side of the box a new emitter starts with.
constexpr float FLECK_START_BOUNDS = 5.0f;

void SimulateFleck(FleckRecord &fleck, CParticleCollision &collision, float dt)
{
	fleck.m_flRoll += fleck.m_flRollDelta * dt;
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	// Position, velocity and spin are handed over to be changed in place; of the trace only the
	// all-solid flag is read afterwards.
	collision.MoveParticle(fleck.m_vecPos, fleck.m_vecVelocity, &fleck.m_flRollDelta, dt, trace);
	if (trace.m_bAllSolid)
	{
		// A fleck stuck in solid loses its motion here but stays in the list until its die time.
		fleck.m_vecVelocity.Init();
		fleck.m_flRollDelta = 0.0f;
	}
}
} // namespace

ParticleEffectPtr CFleckParticles::Create(const char *pszDebugName, const Vector &origin)
{
	auto *pEmitter = new CFleckParticles(pszDebugName);
	pEmitter->SetDeleteWhenDone(true);
	pEmitter->SetSortOrigin(origin);
	const Vector extent(FLECK_START_BOUNDS, FLECK_START_BOUNDS, FLECK_START_BOUNDS);
	pEmitter->GetBinding().SetBounds(origin - extent, origin + extent, false);
	return ParticleEffectPtr(pEmitter);
}

void CFleckParticles::SetupCollision(const Vector &origin, const Vector *pDirection, float angularSpread,
									 float minSpeed, float maxSpeed, float gravity, float dampen, int)
{
	m_ParticleCollision.Setup(origin, pDirection, angularSpread, minSpeed, maxSpeed, gravity, dampen);
}

void CFleckParticles::SimulateParticles(ParticleSimulateIterator &iterator)
{
	const float dt = iterator.GetTimeDelta();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		auto *pFleck = static_cast<FleckRecord *>(pNext);
		// Step on before the removal below, which takes this record out of the list being walked.
		pNext = iterator.GetNext();
		pFleck->m_flLifetime += dt;
		if (pFleck->m_flLifetime >= pFleck->m_flDieTime)
			iterator.RemoveParticle(pFleck);
		else
			SimulateFleck(*pFleck, m_ParticleCollision, dt);
	}
}

void CFleckParticles::RenderParticles(ParticleRenderIterator &iterator)
{
	const Matrix4x4 &effectMatrix = g_ParticleMgr.GetEffectMatrix();
	for (Particle *pNext = iterator.GetFirst(); pNext;)
	{
		const auto *pFleck = static_cast<const FleckRecord *>(pNext);
		Vector position;
		TransformParticle(effectMatrix, pFleck->m_vecPos, position);
		const Vector colour(pFleck->m_uchColor[0] / 255.0f, pFleck->m_uchColor[1] / 255.0f,
							pFleck->m_uchColor[2] / 255.0f);
		// Falls linearly: 1 second into a 4-second life gives 1 - 1/4 = 0.75.
		const float flAlpha = 1.0f - pFleck->m_flLifetime / pFleck->m_flDieTime;
		RenderParticle_ColorSizeAngle(iterator.GetDrawContext(), position, colour, flAlpha, pFleck->m_uchSize,
									  pFleck->m_flRoll);
		// The depth is cut to a whole unit toward zero, so -37.8 and -37.2 give the same key.
		pNext = iterator.GetNext(static_cast<float>(static_cast<int>(position.z)));
	}
}
