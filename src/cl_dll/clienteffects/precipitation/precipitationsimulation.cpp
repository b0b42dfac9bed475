/*
 * Advances one particle by one step and tells the caller whether to keep it; removing it from the
 * list is left to the caller. Position moves with the velocity from before the step, and the wind
 * then bends the velocity for the next one. The pull is per call and not scaled by the frame time.
 */
#include "cl_dll/clienteffects/precipitation/precipitationsimulation.h"

#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clienteffects/precipitation/precipitationwind.h"
#include "cl_dll/clienteffects/tempents/tracefilterworldonly.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/contents.h"
#include "qstdlib/random.h"

namespace
{
bool IsInSolid(const Vector &point)
{
	return (ClientPointContents(point) & CONTENTS_SOLID) != 0;
}

// Where the drop's last move crossed water, with r_RainSplashPercentage's chance.
void MaybeAddSplashPoint(const Vector &from, const Vector &to, std::vector<Vector> &splashPoints)
{
	// With the default 20, a roll of 19 goes on to the trace and a roll of 20 does not; 0 turns
	// splashes off.
	if (RandomInt(0, 100) >= r_RainSplashPercentage.GetInt())
		return;
	CTraceFilterWorldOnly filter;
	traceresult_t trace;
	ClientTraceLine(from, to, MASK_LIQUID, &filter, trace);
	if (trace.m_flFraction < 1.0f)
		splashPoints.push_back(trace.m_vecEndPos);
}
} // namespace

bool SimulateRainParticle(PrecipitationParticle &particle, const PrecipitationStep &step,
						  std::vector<Vector> &splashPoints)
{
	if (step.m_flLifetime - (step.m_flNow - particle.m_flSpawnTime) < 0.0f)
		return false;
	const Vector from = particle.m_vecPos;
	particle.m_vecPos += particle.m_vecVelocity * step.m_flFrameTime;
	FollowPrecipitationWind(particle.m_vecVelocity, particle.m_flMass);
	if (!IsInSolid(particle.m_vecPos))
		return true;
	// The limit is tested first, so a full list costs neither a random roll nor a trace.
	if (static_cast<int>(splashPoints.size()) < PRECIPITATION_SPLASH_LIMIT)
		MaybeAddSplashPoint(from, particle.m_vecPos, splashPoints);
	return false;
}

bool SimulateSnowParticle(PrecipitationParticle &particle, const PrecipitationStep &step)
{
	// Tested before the move, so a flake that enters solid is kept for one more draw and goes at
	// the next step.
	if (IsInSolid(particle.m_vecPos))
		return false;
	particle.m_vecPos += particle.m_vecVelocity * step.m_flFrameTime;
	// While the wind still changes its velocity a flake gets ramp 0.5; once it matches the wind,
	// the 0.3 set by DrawPrecipitationStreak stays.
	if (FollowPrecipitationWind(particle.m_vecVelocity, particle.m_flMass))
		particle.m_flRamp = 0.5f;
	return true;
}
