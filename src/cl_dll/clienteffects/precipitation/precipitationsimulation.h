// How one rain drop or snow flake moves through a simulated frame. Both follow
// the shared wind; a drop lives its volume's fall time and may leave a splash
// point where it crosses water on its way into solid; a flake lives until it
// is inside solid.
#pragma once

#include "cl_dll/clienteffects/precipitation/precipitationparticlelist.h"

#include <vector>

// What one frame's step of every particle shares.
struct PrecipitationStep
{
	float m_flFrameTime = 0.0f;
	float m_flNow = 0.0f;
	// The seconds a drop lives.
	float m_flLifetime = 0.0f;
};

// At most this many splash points are kept between two draws.
constexpr int PRECIPITATION_SPLASH_LIMIT = 20;

// Whether the drop lives on.
bool SimulateRainParticle(PrecipitationParticle &particle, const PrecipitationStep &step,
						  std::vector<Vector> &splashPoints);
// Whether the flake lives on.
bool SimulateSnowParticle(PrecipitationParticle &particle, const PrecipitationStep &step);
