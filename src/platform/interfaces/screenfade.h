// ScreenFade_t: a fade of the screen to or from a colour, as the "Fade" user
// message carries it (durations in 1/512 s units).
#pragma once

// The fade flags.
constexpr int FADE_FROM_COLOR = 0x0001;
constexpr int FADE_TO_COLOR = 0x0002;
constexpr int FADE_MULTIPLY = 0x0004;
constexpr int FADE_HOLD_COLOR = 0x0008;
constexpr int FADE_REPLACE_ALL = 0x0010;

struct ScreenFade_t
{
	unsigned short duration;
	unsigned short holdTime;
	short fadeFlags;
	unsigned char r, g, b, a;
};
