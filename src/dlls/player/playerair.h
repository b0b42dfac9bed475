// How long a player holds its breath under water, and the drowning damage a
// second it takes once its air is out.
#pragma once

constexpr float AIR_TIME = 7.0f;
constexpr int DROWN_DAMAGE_RATE = 10;
