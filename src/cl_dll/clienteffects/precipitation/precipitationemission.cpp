/*
 * Turns a frame's time into new particles in a volume's list. The spawn rectangle is found first,
 * then the number of tries its area earns, and each try takes a random point on the rectangle and
 * traces up to it to learn whether and where a drop starts. The fraction of a particle left over
 * is kept by the caller between frames, and the wind is the shared one as it stands at the call.
 */
#include "cl_dll/clienteffects/precipitation/precipitationemission.h"

#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clienteffects/precipitation/precipitationwind.h"
#include "cl_dll/clienteffects/tempents/tracefilterworldonly.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/contents.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float PRECIP_SPAWN_HEIGHT_ABOVE_PLAYER = 512.0f;
// A longer frame counts as this long, so a hitch of a second does not release a second's worth of
// drops at once.
constexpr float PRECIP_MAX_FRAME_TIME = 0.075f;
constexpr float PRECIP_MAX_DENSITY = 0.01f;
constexpr unsigned int PRECIP_BRUSH_SOLID_MASK = 0x400B;
constexpr float PRECIP_MIN_MASS = 0.5f;
constexpr float PRECIP_MAX_MASS = 1.5f;

// Whether [flStart, flStart + flSize] meets [flMin, flMax].
bool SpanMeets(float flStart, float flSize, float flMin, float flMax)
{
	// A zero r_rainspeed makes the fall time, and with it the start, infinite or not a number; the
	// finite test turns that into a miss.
	return std::isfinite(flStart) && flStart <= flMax && flStart + flSize >= flMin;
}

// The drop's start under the open sky above the point, from below at the
// player's height: the sky surface when something with the sky flag is hit,
// the point when nothing is; false under a roof.
bool FindDropStart(const Vector &point, float flFromZ, Vector &start)
{
	CTraceFilterWorldOnly filter;
	traceresult_t trace;
	// The trace runs upward from the given height, so an obstacle lying wholly below that height
	// does not count as a roof.
	ClientTraceLine(Vector(point.x, point.y, flFromZ), point, PRECIP_BRUSH_SOLID_MASK, &filter, trace);
	if (trace.m_flFraction >= 1.0f)
	{
		start = point;
		return true;
	}
	if ((trace.m_nSurfaceFlags & SURF_SKY) == 0)
		return false;
	start = trace.m_vecEndPos;
	return true;
}

// The frame's whole number of particles; the fraction stays in the remainder.
int DropCount(const PrecipitationSpawnArea &area, float flFrameTime, float &flRemainder)
{
	const float flDensity = std::clamp(r_raindensity.GetFloat(), 0.0f, PRECIP_MAX_DENSITY);
	const float flTime = std::clamp(flFrameTime, 0.0f, PRECIP_MAX_FRAME_TIME);
	// With the defaults, a full square and no remainder, 0.015 s gives 0.001 x 1500 x 1500 x 0.015
	// = 33.75: 33 particles now and 0.75 carried over.
	const double count =
		static_cast<double>(flDensity) * area.m_flWidth * area.m_flDepth * flTime + static_cast<double>(flRemainder);
	if (!std::isfinite(count) || count < 1.0)
		return 0;
	// The cap keeps the conversion to int in range, and one above the list's limit is still enough
	// tries to overfill an empty list.
	const double whole = std::min(std::trunc(count),
								  static_cast<double>(CPrecipitationParticleList::PRECIPITATION_PARTICLE_LIMIT) + 1.0);
	flRemainder = static_cast<float>(count - std::trunc(count));
	return static_cast<int>(whole);
}
} // namespace

bool FindPrecipitationSpawnArea(const Vector &volumeMins, const Vector &volumeMaxs, PrecipitationSpawnArea &area)
{
	const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return false;
	const Vector &player = pPlayer->GetAbsOrigin();
	const float flTop = std::min(volumeMaxs.z, player.z + PRECIP_SPAWN_HEIGHT_ABOVE_PLAYER);
	// From 512 units up at 600 units a second the fall takes about 0.85 s; a wind of 100 along x
	// then moves the square about 85 units toward negative x, and the drops drift back over the
	// player on their way down.
	const float flFallTime = (flTop - player.z) / r_rainspeed.GetFloat();
	const float flRadius = r_RainRadius.GetFloat();
	const Vector &wind = PrecipitationWind();
	const float x0 = player.x - wind.x * flFallTime - flRadius * 0.5f;
	const float y0 = player.y - wind.y * flFallTime - flRadius * 0.5f;
	if (!SpanMeets(x0, flRadius, volumeMins.x, volumeMaxs.x) || !SpanMeets(y0, flRadius, volumeMins.y, volumeMaxs.y))
		return false;
	// The square is clipped to the volume, and the particle count follows the clipped area, so a
	// partial overlap makes fewer drops and not denser ones.
	area.m_vecCorner = Vector(std::max(x0, volumeMins.x), std::max(y0, volumeMins.y), flTop);
	area.m_flWidth = std::min(volumeMaxs.x, x0 + flRadius) - area.m_vecCorner.x;
	area.m_flDepth = std::min(volumeMaxs.y, y0 + flRadius) - area.m_vecCorner.y;
	return true;
}

bool SpawnPrecipitationDrops(const PrecipitationSpawnRequest &request, float &flRemainder,
							 CPrecipitationParticleList &particles)
{
	const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	PrecipitationSpawnArea area;
	// Having nowhere to spawn is not a full list, so this reports true and leaves the remainder as
	// it was.
	if (!pPlayer || !FindPrecipitationSpawnArea(request.m_vecMins, request.m_vecMaxs, area))
		return true;
	const int count = DropCount(area, request.m_flFrameTime, flRemainder);
	const Vector &wind = PrecipitationWind();
	const Vector baseVelocity(wind.x, wind.y, wind.z - r_rainspeed.GetFloat());
	const float flSideVelocity = static_cast<float>(r_RainSideVel.GetInt());
	const float flFromZ = pPlayer->WorldSpaceCenter().z;
	for (int i = 0; i < count; ++i)
	{
		const Vector point(area.m_vecCorner.x + RandomFloat(0.0f, 1.0f) * area.m_flWidth,
						   area.m_vecCorner.y + RandomFloat(0.0f, 1.0f) * area.m_flDepth, area.m_vecCorner.z);
		PrecipitationParticle particle;
		// A try that ends under a roof is spent and not repeated elsewhere, so rain under the open
		// sky gets no denser near buildings.
		if (!FindDropStart(point, flFromZ, particle.m_vecPos))
			continue;
		// Tested only after a start was found, so false means that a drop was really left out.
		if (particles.IsFull())
			return false;
		particle.m_flSpawnTime = request.m_flNow;
		particle.m_flRamp = request.m_flInitialRamp;
		particle.m_vecVelocity = baseVelocity;
		// The random sideways part is only a start: FollowPrecipitationWind later pulls it toward
		// the wind, faster for a light particle.
		particle.m_vecVelocity.x += RandomFloat(-flSideVelocity, flSideVelocity);
		particle.m_vecVelocity.y += RandomFloat(-flSideVelocity, flSideVelocity);
		particle.m_flMass = RandomFloat(PRECIP_MIN_MASS, PRECIP_MAX_MASS);
		particles.AddToTail(particle);
	}
	return true;
}
