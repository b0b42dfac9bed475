// How a spectating player watches (m_iObserverMode): SPECTATE_OFF
// (playerflags.h) when it does not spectate.
#pragma once

constexpr int SPECTATE_DEATH_VIEW = 1;
constexpr int SPECTATE_FIXED_SPOT = 2;
// First person through the target's eyes.
constexpr int SPECTATE_FIRST_PERSON = 3;
constexpr int SPECTATE_FOLLOW = 4;
constexpr int SPECTATE_FREE = 5;
