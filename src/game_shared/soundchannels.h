// The sound channels an entity's sounds play on: a new sound on a channel
// replaces the one playing there, except on the automatic channel.
#pragma once

constexpr int CHAN_AUTO = 0;
// Weapons, and the arrival of lifts.
constexpr int CHAN_WEAPON = 1;
// Speech: scene lines and responses.
constexpr int CHAN_VOICE = 2;
constexpr int CHAN_ITEM = 3;
// A player's body sounds (footsteps, ladder, wading, water).
constexpr int CHAN_BODY = 4;
// Sounds that run on beside everything else (loops, the suit's voice).
constexpr int CHAN_STATIC = 6;
