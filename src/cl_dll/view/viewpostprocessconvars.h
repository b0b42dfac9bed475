// The settings of the screen-space passes after the main view: the radial
// blur and sharpen of the effect stages, bloom with its tone map, and the
// Sobel-and-blend pass while the local player is dead.
#pragma once

#include "ostrum1/convar/convar.h"

// Registered and not read.
extern ConVar shader_emboss;
extern ConVar shader_sobel;
extern ConVar shader_filter;
extern ConVar shader_blend;
// The radial blur of stage material 6 ("$blurBias", "$blurAtten",
// "$blurSamples", and "$blurScale" between the two ends by the effect amount).
extern ConVar shader_blurbias;
extern ConVar shader_bluratten;
extern ConVar shader_blurscale_max;
extern ConVar shader_blurscale_min;
extern ConVar shader_blursamples;
// The factor "$sharpFactor" is the effect amount times.
extern ConVar shader_sharpen;
// Non-zero: effect stage 0 sharpens; zero: it blurs radially.
extern ConVar tk_concentration_effect;
// Non-zero: bloom and tone map; 2 .. 5 also show the bloom buffers.
extern ConVar mat_bloom;
extern ConVar mat_bloomlerp;
extern ConVar mat_bloomexposure;
// 1 while the local player is dead: the Sobel-and-blend pass runs.
extern ConVar test1;
// The Sobel-and-blend pass's blend amount and exponent, and their limits.
extern ConVar sobel_lerp;
extern ConVar blendexp;
extern ConVar shader_lerpcap;
extern ConVar shader_expcap;
