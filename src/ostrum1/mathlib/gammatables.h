// The lookup tables the math start-up fills: a 256-entry sine table and the
// gamma, brightness and exponent tables that convert between linear light, texture
// values and screen values; and the functions that read them. Until MathLibInit
// runs every table reads as zero.
#pragma once

#include <cstdint>

extern float SineTable[256];
extern uint8_t TextureGammaTable[256];
extern int LinearToScreenTable[1024];
extern float TextureToLinearTable[256];
extern float LinearToGammaTable[256];
extern float GammaToLinearTable[256];
extern int LinearToTextureTable[1024];
extern float PowerOfTwoTable[256];
extern float LinearToScreenOverbrightTable[4096];
extern uint8_t LinearToScreenOverbrightByteTable[4096];

// Fills the sine table.
void BuildSineTable();
// Fills the gamma, brightness and exponent tables from the start-up's arguments.
void BuildGammaTables(float gamma, float texGamma, float brightness, int overbright);

// The sine table read a quarter turn ahead; valid while |radians * 256 / 2pi| < 2^22.
float TableCos(float radians);
// 1.0 from 0.95 up.
float GammaToLinear(float x);
float LinearToGamma(float x);
float TextureToLinear(int c);
// The light value in [0, 1] as a table index in 0..1023 (clamped).
int LinearToTexture(float x);
int LinearToScreenGamma(float x);
// c * 2^exponent / 255.
float TextureLightToLinear(int c, int8_t exponent);
