// How a spectating player watches (m_iObserverMode): OBS_MODE_NONE
// (baseplayer.h) when it does not spectate.
#pragma once

constexpr int OBS_MODE_DEATHCAM = 1;
constexpr int OBS_MODE_FIXED = 2;
// First person through the target's eyes.
constexpr int OBS_MODE_IN_EYE = 3;
constexpr int OBS_MODE_CHASE = 4;
constexpr int OBS_MODE_ROAMING = 5;
