/*
 * Builds a blood effect from point particles in two passes over one renderer. PlayBloodStream
 * creates the renderer and EmitBloodStream normalises the direction, then runs EmitStream for a
 * fixed-size jet and EmitSpray for rounds of scattered drops. The amount drives both: it is the
 * jet's starting speed, and it sets the number and the top speed of the spray rounds. Red is
 * varied at random per particle, while green, blue and alpha stay as given.
 */
#include "cl_dll/clienteffects/tempents/teparticlekindeffects.h"

#include "cl_dll/clienteffects/tempents/teparticleramps.h"
#include "cl_dll/clienteffects/tempents/teparticlerenderer.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int STREAM_PARTICLES = 100;
constexpr float STREAM_LIFETIME = 2.0f;
constexpr float SPRAY_LIFETIME = 3.0f;
constexpr unsigned char STREAM_TYPE = 9;
constexpr unsigned char SPRAY_TYPE = 8;
// Each particle leaves a little lower than the one before.
constexpr float ARC_STEP = 0.005f;
constexpr int DROPS_PER_SPRAY = 2;
// The amount per spray round.
constexpr int AMOUNT_PER_SPRAY = 5;

// Red comes in as a float because the callers have already scaled it by a random factor.
void SetBloodColor(TEPointParticle &particle, float flRed, int g, int b, int a)
{
	particle.m_uchColor[0] = TEColorByte(flRed);
	particle.m_uchColor[1] = TEColorByte(static_cast<float>(g));
	particle.m_uchColor[2] = TEColorByte(static_cast<float>(b));
	particle.m_uchAlpha = TEColorByte(static_cast<float>(a));
}

void EmitStream(CTEParticleRenderer &renderer, const Vector &origin, const Vector &dir, int r, int g, int b, int a,
				int amount)
{
	float arc = 0.05f;
	int speed = amount;
	for (int i = 0; i < STREAM_PARTICLES; ++i)
	{
		TEPointParticle *pParticle = renderer.AddParticle();
		// A failed particle also skips the steps of arc and speed below, so these count particles
		// made and not turns of the loop.
		if (!pParticle)
			continue;
		SetBloodColor(*pParticle, EngineRandomFloat(0.7f, 1.0f) * static_cast<float>(r), g, b, a);
		pParticle->m_vecPos = origin;
		pParticle->m_flLifetime = STREAM_LIFETIME;
		pParticle->m_nType = STREAM_TYPE;
		// The arc is taken off the upward component. It starts at 0.05 and loses 0.005 per
		// particle, so it reaches about 0 at the eleventh and is negative afterwards, adding up to
		// about 0.445 by the hundredth. The speed drops by 1 each time: an amount of 60 starts at
		// 60, and from the sixty-first particle on the velocity is zero.
		pParticle->m_vecVelocity = Vector(dir.x, dir.y, dir.z - arc) * static_cast<float>(speed);
		arc -= ARC_STEP;
		// Less a hair, cut toward zero: a positive speed loses 1.
		if (speed > 0)
			--speed;
	}
}

void AddSprayDrop(CTEParticleRenderer &renderer, const TEPointParticle &spray, const Vector &velocity)
{
	TEPointParticle *pDrop = renderer.AddParticle();
	if (!pDrop)
		return;
	pDrop->m_flLifetime = SPRAY_LIFETIME;
	// The drop's red is scaled from full 255 and not from the caller's red; the other channels are
	// copied from the spray particle.
	pDrop->m_uchColor[0] = TEColorByte(EngineRandomFloat(0.7f, 1.0f) * 255.0f);
	pDrop->m_uchColor[1] = spray.m_uchColor[1];
	pDrop->m_uchColor[2] = spray.m_uchColor[2];
	pDrop->m_uchAlpha = spray.m_uchAlpha;
	// Separate statements fix the order of the random draws, which is unspecified between the
	// arguments of one constructor call.
	const float x = EngineRandomFloat(-1.0f, 1.0f);
	const float y = EngineRandomFloat(-1.0f, 1.0f);
	const float z = EngineRandomFloat(-1.0f, 1.0f);
	pDrop->m_vecPos = spray.m_vecPos + Vector(x, y, z);
	pDrop->m_nType = SPRAY_TYPE;
	pDrop->m_vecVelocity = velocity;
}

void EmitSpray(CTEParticleRenderer &renderer, const Vector &origin, const Vector &dir, int r, int g, int b, int a,
			   int amount)
{
	float arc = 0.075f;
	// Integer division: an amount of 23 gives 4 rounds, and anything below 5 gives none.
	const int rounds = std::min(amount / AMOUNT_PER_SPRAY, MAX_TE_PARTICLE_ROUNDS);
	for (int i = 0; i < rounds; ++i)
	{
		TEPointParticle *pSpray = renderer.AddParticle();
		if (!pSpray)
			continue;
		pSpray->m_flLifetime = SPRAY_LIFETIME;
		SetBloodColor(*pSpray, EngineRandomFloat(0.7f, 1.0f) * static_cast<float>(r), g, b, a);
		pSpray->m_vecPos = origin;
		pSpray->m_nType = SPRAY_TYPE;
		const Vector heading(dir.x, dir.y, dir.z - arc);
		// Stepped before the drops' velocity is worked out, so the drops take the heading that the
		// next round's spray particle will use.
		arc -= ARC_STEP;
		const float share = EngineRandomFloat(0.0f, 1.0f);
		// The random share counts twice, here and in the 1.7 factor, so slow particles are
		// favoured. With amount 40 and share 0.5 the spread is 20 and the speed 0.5 * 1.7 * 20 =
		// 17.
		const float spread = std::trunc(static_cast<float>(amount) * share);
		pSpray->m_vecVelocity = heading * (share * 1.7f) * spread;
		const Vector dropVelocity = Vector(dir.x, dir.y, dir.z - arc) * (share * 1.7f) * spread;
		for (int drop = 0; drop < DROPS_PER_SPRAY; ++drop)
			AddSprayDrop(renderer, *pSpray, dropVelocity);
	}
}
} // namespace

void EmitBloodStream(CTEParticleRenderer &renderer, const Vector &origin, const Vector &direction, int r, int g,
					 int b, int a, int amount)
{
	// A normalised copy, so the length of the caller's direction has no effect on the speed.
	Vector dir = direction;
	VectorNormalize(dir);
	EmitStream(renderer, origin, dir, r, g, b, a, amount);
	EmitSpray(renderer, origin, dir, r, g, b, a, amount);
}

void PlayBloodStream(const Vector &origin, const Vector &direction, int r, int g, int b, int a, int amount)
{
	ParticleEffectPtr pRenderer = CTEParticleRenderer::Create("TEBloodStream", origin);
	if (pRenderer)
		EmitBloodStream(*static_cast<CTEParticleRenderer *>(pRenderer.Get()), origin, direction, r, g, b, a, amount);
}
