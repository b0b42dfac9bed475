/*
 * Throws a burst of white, bouncing streaks from a hit point and finishes with an electric spark.
 * The call is first handed over as a record with its arguments, then the emitter is made and its
 * collision set up before the streaks go in. Each streak scatters around the given direction, and
 * the last one's direction is passed on to the spark. A missing emitter or a refused streak ends
 * the burst early, without the spark.
 */
#include "cl_dll/clienteffects/fx/fxgauss.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clienteffects/fx/fxsparks.h"
#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <utility>

namespace
{
constexpr const char *GAUSS_SPARK_MATERIAL = "effects/spark";
// The streaks' collision: spread, speeds, gravity and damping.
constexpr float GAUSS_SPREAD = 0.8f;
constexpr float GAUSS_MIN_SPEED = 128.0f;
constexpr float GAUSS_MAX_SPEED = 512.0f;
constexpr float GAUSS_GRAVITY = 800.0f;
constexpr float GAUSS_DAMPING = 0.3f;

// The type goes into the record only; the burst itself never reads it.
void KeepGaussCall(const Vector &position, const Vector &direction, int type)
{
	fxcall_t call;
	call.m_Recipe = "FX_GaussSparkBurst";
	call.m_vecOrigin = position;
	call.m_vecDirection = direction;
	call.m_Numbers = {{"type", type}};
	KeepFxCall(std::move(call));
}

Vector Normalised(Vector v)
{
	VectorNormalize(v);
	return v;
}

// The direction shaken by up to 1 on each axis, drawn in axis order.
Vector ShakenDirection(const Vector &direction)
{
	Vector shaken = direction;
	shaken.x += RandomFloat(-1.0f, 1.0f);
	shaken.y += RandomFloat(-1.0f, 1.0f);
	shaken.z += RandomFloat(-1.0f, 1.0f);
	return Normalised(shaken);
}

// Fills a streak thrown about the direction; returns the way it was thrown.
Vector ThrowStreak(TrailParticle &streak, const Vector &direction)
{
	streak.m_flAge = 0.0f;
	// Scattered by up to 0.6 an axis, then normalised, so the speed drawn below is the streak's
	// true speed.
	const Vector thrown = Normalised(ImpactCRandVector(-0.6f, 0.6f) + direction);
	streak.m_flLength = RandomFloat(1.0f, 4.0f);
	streak.m_flWidth = RandomFloat(0.01f, 0.1f);
	streak.m_flDieTime = RandomFloat(0.25f, 1.0f);
	streak.m_vecVelocity = thrown * RandomFloat(GAUSS_MIN_SPEED, GAUSS_MAX_SPEED);
	for (unsigned char &component : streak.m_ucColour)
		component = 255;
	return thrown;
}
} // namespace

void FX_GaussSparkBurst(const Vector &position, const Vector &direction, int type)
{
	// Comes before the emitter is made, so the call is handed over even when the burst cannot be
	// shown.
	KeepGaussCall(position, direction, type);
	PROFILE_SCOPE_IN_GROUP("FX_GaussSparkBurst", kImpactEffectGroup);
	const Vector shaken = ShakenDirection(direction);
	ParticleEffectPtr pEffect = CTrailParticles::Create("FX_ElectricSpark");
	if (!pEffect)
		return;
	auto &streaks = *static_cast<CTrailParticles *>(pEffect.Get());
	streaks.SetSortOrigin(position);
	const PMaterialHandle hMaterial = streaks.FindOrAddMaterial(GAUSS_SPARK_MATERIAL);
	// The collision gets the shaken direction while the streaks are thrown around the plain one.
	// Both use the same speed limits, so change those through the shared constants.
	streaks.SetupCollision(position, &shaken, GAUSS_SPREAD, GAUSS_MIN_SPEED, GAUSS_MAX_SPEED, GAUSS_GRAVITY,
						   GAUSS_DAMPING, TRAIL_DAMP_VELOCITY, false);
	// At least 16 streaks are asked for and a refusal returns, so by the time the spark plays this
	// holds the last streak's direction.
	Vector lastThrown = direction;
	const int nStreaks = RandomInt(16, 32);
	for (int i = 0; i < nStreaks; ++i)
	{
		TrailParticle *pStreak = streaks.AddTrailParticle(hMaterial, position);
		if (!pStreak)
			return;
		lastThrown = ThrowStreak(*pStreak, direction);
	}
	FX_ElectricSpark(position, 1, 1, &lastThrown);
}
