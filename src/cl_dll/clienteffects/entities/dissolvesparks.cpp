/*
 * Turns a moment of the dissolve timeline into particles on one hitbox. The timeline is first
 * boiled down to a look (size factor, flash count, push), which the emission then applies to a
 * hitbox face. Sparks and flashes share the random start point and the white fade, and differ in
 * material, speed, size and lifetime. A particle the emitter refuses ends the emission at once,
 * and the caller learns of it through the false result.
 */
#include "cl_dll/clienteffects/entities/dissolvesparks.h"

#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/view/viewstate.h"

namespace
{
constexpr const char *DISSOLVE_SPARK_MATERIAL = "effects/spark";
constexpr const char *DISSOLVE_FLASH_MATERIAL = "effects/legionmuzzle2";
// How far across each half-axis a spark may start.
constexpr float DISSOLVE_SPARK_SPREAD = 0.375f;
constexpr int DISSOLVE_SPARK_ATTEMPTS = 2;

// A random point of the face: along each half-axis, within its spread, then pushed.
Vector DissolveSparkPoint(const DissolveHitboxFace &face, const Vector &skew)
{
	// The lengths are taken apart from the directions because the spread scales with them: a
	// half-axis of 8 gives offsets from -3 to 3. A zero-length axis is kept as it is, which avoids
	// a division by zero and adds no offset.
	const float flLengthA = face.m_vecHalfAxisA.Length();
	const float flLengthB = face.m_vecHalfAxisB.Length();
	const Vector unitA = flLengthA > 0.0f ? face.m_vecHalfAxisA * (1.0f / flLengthA) : face.m_vecHalfAxisA;
	const Vector unitB = flLengthB > 0.0f ? face.m_vecHalfAxisB * (1.0f / flLengthB) : face.m_vecHalfAxisB;
	const float flAlongA =
		EngineRandomFloat(-DISSOLVE_SPARK_SPREAD * flLengthA, DISSOLVE_SPARK_SPREAD * flLengthA);
	const float flAlongB =
		EngineRandomFloat(-DISSOLVE_SPARK_SPREAD * flLengthB, DISSOLVE_SPARK_SPREAD * flLengthB);
	return face.m_vecCenter + unitA * flAlongA + unitB * flAlongB + skew;
}

// White, fading from opaque to nothing and shrinking to nothing.
void DissolveWhiteFade(SimpleParticle &particle)
{
	particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = 255;
	particle.m_ucStartAlpha = 255;
	particle.m_ucEndAlpha = 0;
	// With the end size at 0 a particle shrinks away as it fades, so its start size is the largest
	// it gets.
	particle.m_ucEndSize = 0;
}

bool AddDissolveSpark(CSimpleEmitter &emitter, const DissolveHitboxFace &face, const DissolveSparkLook &look)
{
	SimpleParticle *pSpark = emitter.AddSimpleParticle(emitter.FindOrAddMaterial(DISSOLVE_SPARK_MATERIAL),
													   DissolveSparkPoint(face, look.m_vecSkew), 0.0f, 0);
	if (!pSpark)
		return false;
	// The upward speed has to be drawn before the size, which reads it.
	pSpark->m_vecVelocity.z = EngineRandomFloat(16.0f, 64.0f);
	pSpark->m_vecVelocity.y = EngineRandomFloat(-4.0f, 4.0f);
	pSpark->m_vecVelocity.x = EngineRandomFloat(-4.0f, 4.0f);
	const float flSize = pSpark->m_vecVelocity.z > 0.0f ? EngineRandomFloat(4.0f, 6.0f) : 2.0f;
	pSpark->m_ucStartSize = ParticleByte(flSize * look.m_flScale);
	pSpark->m_flDieTime = EngineRandomFloat(0.4f, 0.5f);
	// The flash count is the truncated 3 * model fade, so it reaches 0 once the fade drops below a
	// third. With a model fade from 1.9 s to 2 s that is from about 1.967 s on.
	if (look.m_nFlashes == 0)
	{
		// The last moments: fewer, longer-lived, smaller sparks.
		pSpark->m_flDieTime *= 2.0f;
		// This replaces the size drawn above, while the lifetime is only doubled, to between 0.8
		// and 1 s.
		pSpark->m_ucStartSize = ParticleByte(2.0f * look.m_flScale);
		pSpark->m_flRollRate = EngineRandomFloat(-4.0f, 4.0f);
	}
	else
	{
		pSpark->m_flRollRate = EngineRandomFloat(-8.0f, 8.0f);
	}
	pSpark->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	DissolveWhiteFade(*pSpark);
	return true;
}

bool AddDissolveFlash(CSimpleEmitter &emitter, const DissolveHitboxFace &face, const DissolveSparkLook &look)
{
	SimpleParticle *pFlash = emitter.AddSimpleParticle(emitter.FindOrAddMaterial(DISSOLVE_FLASH_MATERIAL),
													   DissolveSparkPoint(face, look.m_vecSkew), 0.1f, 0);
	if (!pFlash)
		return false;
	pFlash->m_vecVelocity.x = EngineRandomFloat(-4.0f, 4.0f);
	pFlash->m_vecVelocity.y = EngineRandomFloat(-4.0f, 4.0f);
	// Unlike a spark, a flash may also sink: its vertical speed runs from -64 to 128.
	pFlash->m_vecVelocity.z = EngineRandomFloat(-64.0f, 128.0f);
	pFlash->m_ucStartSize = ParticleByte(EngineRandomFloat(8.0f, 12.0f) * look.m_flScale);
	pFlash->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pFlash->m_flRollRate = EngineRandomFloat(-2.0f, 2.0f);
	DissolveWhiteFade(*pFlash);
	return true;
}
} // namespace

DissolveSparkLook DissolveSparkLookAt(const DissolveTimeline &timeline, float flTime)
{
	DissolveSparkLook look;
	const float flModelFade = DissolveModelFade(timeline, flTime);
	look.m_flScale = DissolveSparkScale(timeline, flTime);
	look.m_nFlashes = DissolveFlashCount(flModelFade);
	// The push follows the view, so it moves the start points along the line of sight and hardly
	// across the screen.
	look.m_vecSkew = CurrentViewForward() * DissolveSparkSkew(flModelFade);
	return look;
}

bool EmitDissolveHitboxSparks(CSimpleEmitter &emitter, const DissolveHitboxFace &face, const DissolveSparkLook &look)
{
	for (int i = 0; i < DISSOLVE_SPARK_ATTEMPTS; ++i)
	{
		// The draw comes first, so a spark that is not due never counts as a refusal; only a
		// failed add returns false.
		if (EngineRandomInt(0, 2) == 0 && !AddDissolveSpark(emitter, face, look))
			return false;
	}
	for (int i = 0; i < look.m_nFlashes; ++i)
	{
		if (!AddDissolveFlash(emitter, face, look))
			return false;
	}
	return true;
}
