// Types the block codec's colour fitting passes between its steps.
#pragma once

#include <cstdint>

namespace ImageLib
{
constexpr int BLOCK_PIXELS = 16;

struct BlockVec
{
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
};

inline BlockVec operator+(const BlockVec &a, const BlockVec &b)
{
	return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline BlockVec operator-(const BlockVec &a, const BlockVec &b)
{
	return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline BlockVec operator*(const BlockVec &a, float s)
{
	return {a.x * s, a.y * s, a.z * s};
}
inline BlockVec MulEach(const BlockVec &a, const BlockVec &b)
{
	return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Dot(const BlockVec &a, const BlockVec &b)
{
	return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The colours of one block's collected (not transparent) pixels, in row-major
// order, each channel 0 .. 1.
struct ColourFitRequest
{
	BlockVec m_Colours[BLOCK_PIXELS];
	int m_nCount = 0;
	bool m_bFourColours = true; // false: some pixel of the block is transparent
	bool m_bAlphaBlock = false; // the colour half of a DXT3 or DXT5 block
	BlockVec m_Weights;			// red, green, blue scales, none negative
};

// Quantised endpoints (5, 6 and 5 bits), the palette size and each collected
// pixel's palette index.
struct ColourFitResult
{
	int m_Endpoint0[3] = {0, 0, 0};
	int m_Endpoint1[3] = {0, 0, 0};
	bool m_bFourColours = true;
	uint8_t m_Indices[BLOCK_PIXELS] = {};
};

// Distinct colours (0 .. 255 per channel) with their frequencies, for the error
// of a quantised candidate.
struct DistinctColours
{
	BlockVec m_Colours[BLOCK_PIXELS];
	float m_Frequencies[BLOCK_PIXELS];
	int m_nCount = 0;
};
} // namespace ImageLib
