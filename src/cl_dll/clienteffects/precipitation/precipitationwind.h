// The wind every rain and snow volume shares: jittered around the direction and
// speed the console sets once per simulated frame, and the pull that turns a
// particle's sideways motion toward it.
#pragma once

#include "ostrum1/mathlib/vector.h"

// Yaw cl_winddir +- 10 degrees, speed cl_windspeed x (1 +- 0.2), level.
void JitterPrecipitationWind();
const Vector &PrecipitationWind();
// Moves the velocity's x and y each toward the wind's by 5 / mass, without
// passing it; whether either changed.
bool FollowPrecipitationWind(Vector &velocity, float flMass);
