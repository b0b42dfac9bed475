// RGBExpColor: a light colour as three bytes and a shared power-of-two exponent,
// (red, green, blue) * 2^exponent.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>

struct RGBExpColor
{
	uint8_t r, g, b;
	int8_t exponent;
};

static_assert(sizeof(RGBExpColor) == 4, "an exponent colour is four bytes");

// Each component byte * 2^exponent (reads the exponent table).
void RGBExpColorToVector(const RGBExpColor &color, Vector &out);
// The exponent that brings the largest component into 127..255, clamped to
// -128..127; negative components become 0.
void VectorToRGBExpColor(const Vector &color, RGBExpColor &out);
