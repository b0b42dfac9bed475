/*
 * Builds one camera-facing quad per particle and hands it to the batch. The settings are read once
 * into a PrecipitationStreakView, then each particle is taken into view space, tested against the
 * eye, swirled if it is a heavy flake, sized to at least a pixel and given its alpha. Drawing also
 * writes to the particle: a flake's ramp is changed for later draws.
 */
#include "cl_dll/clienteffects/precipitation/precipitationstreak.h"

#include "cl_dll/clienteffects/fx/segmentquad.h"
#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clienteffects/precipitation/precipitationstreakbatch.h"
#include "cl_dll/view/beams/beamdraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Nearer the eye than this a streak is not drawn.
constexpr float STREAK_NEAREST_DEPTH = -1.0f;
constexpr float SNOW_SWIRL_RADIUS = 28.0f;
constexpr float SNOW_SWIRL_MASS_RATE = 0.1f;
constexpr float SNOW_SWIRL_MASS_PHASE = 5.0f;
constexpr float SNOW_DRAWN_RAMP = 0.3f;

Vector ViewPositionOf(const Matrix4x4 &m, const Vector &point)
{
	return Vector(m[0][0] * point.x + m[0][1] * point.y + m[0][2] * point.z + m[0][3],
				  m[1][0] * point.x + m[1][1] * point.y + m[1][2] * point.z + m[1][3],
				  m[2][0] * point.x + m[2][1] * point.y + m[2][2] * point.z + m[2][3]);
}

// A direction takes only the matrix's rotation part; adding the fourth column, as for a position,
// would bend each streak by the camera's place.
Vector ViewDirectionOf(const Matrix4x4 &m, const Vector &direction)
{
	return Vector(m[0][0] * direction.x + m[0][1] * direction.y + m[0][2] * direction.z,
				  m[1][0] * direction.x + m[1][1] * direction.y + m[1][2] * direction.z,
				  m[2][0] * direction.x + m[2][1] * direction.y + m[2][2] * direction.z);
}

// A heavy flake's circling offset, in view space, at the time.
Vector SnowSwirlOf(const PrecipitationParticle &particle, const PrecipitationStreakView &view)
{
	// Mass sets both the speed and the phase, so flakes do not circle in step: at mass 1.5 the
	// angle grows by 1.15 pi a second, a turn in about 1.74 s, starting from 7.5 radians.
	const float flAngle = (particle.m_flMass * SNOW_SWIRL_MASS_RATE + 1.0f) * view.m_flNow * std::numbers::pi_v<float> +
						  particle.m_flMass * SNOW_SWIRL_MASS_PHASE;
	// The circle lies level: only the view's x and y columns turn it.
	const float x = SNOW_SWIRL_RADIUS * std::cos(flAngle);
	const float y = SNOW_SWIRL_RADIUS * std::sin(flAngle);
	const Matrix4x4 &m = view.m_WorldToView;
	return Vector(m[0][0] * x + m[0][1] * y, m[1][0] * x + m[1][1] * y, m[2][0] * x + m[2][1] * y);
}
} // namespace

PrecipitationStreakView MakePrecipitationStreakView(const Matrix4x4 &worldToView, float flHalfScreenWidth,
													  float flNow, float flLifetime, bool bSnow)
{
	PrecipitationStreakView view;
	view.m_WorldToView = worldToView;
	view.m_flHalfScreenWidth = flHalfScreenWidth;
	view.m_flNow = flNow;
	view.m_flLifetime = flLifetime;
	view.m_bSnow = bSnow;
	view.m_flLength = r_rainlength.GetFloat();
	view.m_flWidth = r_rainwidth.GetFloat();
	view.m_flAlpha = r_rainalpha.GetFloat();
	view.m_flAlphaPower = r_rainalphapow.GetFloat();
	return view;
}

bool DrawPrecipitationStreak(CPrecipitationStreakBatch &batch, PrecipitationParticle &particle,
							 const PrecipitationStreakView &view)
{
	// The length is in seconds of travel: with 0.1 s at 600 units a second a full streak is 60
	// units long, and a drop with 0.05 s left gets 30. The ramp is read here, before the snow
	// branch below overwrites it.
	const float flLength =
		std::min(view.m_flLifetime - (view.m_flNow - particle.m_flSpawnTime), view.m_flLength) * particle.m_flRamp;
	Vector position = ViewPositionOf(view.m_WorldToView, particle.m_vecPos);
	// The view looks along negative z, so points ahead have a negative depth. The negated form
	// also rejects a depth that is not a number.
	if (!(position.z <= STREAK_NEAREST_DEPTH))
		return false;
	Vector velocity = ViewDirectionOf(view.m_WorldToView, particle.m_vecVelocity);
	if (view.m_bSnow)
	{
		if (particle.m_flMass > 1.0f)
		{
			const Vector swirl = SnowSwirlOf(particle, view);
			position += swirl;
			// The same offset goes into the velocity, so the streak leans outward from the
			// circle's centre.
			velocity += swirl;
		}
		particle.m_flRamp = SNOW_DRAWN_RAMP;
	}
	float flWidth = view.m_flWidth;
	float flAlpha = view.m_flAlpha;
	// With a half width of 960 pixels, a streak 0.5 wide at depth -960 covers 0.5 pixel: it is
	// widened to 1 unit, which is one pixel there, and its alpha falls from 0.4 to 0.2.
	const float flPixels = -(view.m_flHalfScreenWidth / position.z) * flWidth;
	if (flPixels < 1.0f)
	{
		flWidth = -position.z / view.m_flHalfScreenWidth;
		flAlpha *= flPixels;
	}
	Vector corners[4];
	if (!ComputeSegmentQuad(position, velocity * flLength, flWidth, corners))
		return false;
	// The power comes after the fading: with 0.8, an alpha of 0.4 is drawn as about 0.48 and 0.2
	// as about 0.28.
	batch.AddQuad(corners, CMeshBuilder::PackColor(1.0f, 1.0f, 1.0f, std::pow(flAlpha, view.m_flAlphaPower)));
	return true;
}
