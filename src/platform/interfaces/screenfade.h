// ScreenFade_t: a fade of the screen to or from a colour, as the "Fade" user
// message carries it (durations in 1/512 s units).
#pragma once

// The fade flags.
constexpr int FFADE_IN = 0x0001;
constexpr int FFADE_OUT = 0x0002;
constexpr int FFADE_MODULATE = 0x0004;
constexpr int FFADE_STAYOUT = 0x0008;
constexpr int FFADE_PURGE = 0x0010;

struct ScreenFade_t
{
	unsigned short duration;
	unsigned short holdTime;
	short fadeFlags;
	unsigned char r, g, b, a;
};
