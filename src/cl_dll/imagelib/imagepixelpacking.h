// Packing of RGBA8888 channels into the 16-bit formats' little-endian words, and
// reading such a word; shared by the row converters, the pixel setters and the
// block decoders.
#pragma once

#include <cstdint>

namespace ImageLib
{
inline uint16_t ReadPixelWord(const uint8_t *p)
{
	return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline void WritePixelWord(uint8_t *p, unsigned nWord)
{
	p[0] = static_cast<uint8_t>(nWord);
	p[1] = static_cast<uint8_t>(nWord >> 8);
}

inline unsigned PackBGR565(unsigned r, unsigned g, unsigned b)
{
	return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

inline unsigned PackBGRX5551(unsigned r, unsigned g, unsigned b)
{
	return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

inline unsigned PackBGRA5551(unsigned r, unsigned g, unsigned b, unsigned a)
{
	return PackBGRX5551(r, g, b) | ((a >> 7) << 15);
}

inline unsigned PackBGRA4444(unsigned r, unsigned g, unsigned b, unsigned a)
{
	return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
}

// The intensity of a colour: 0.299 R + 0.587 G + 0.114 B, truncated (in integers,
// so that white stays 255).
inline uint8_t IntensityOf(unsigned r, unsigned g, unsigned b)
{
	return static_cast<uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
}
} // namespace ImageLib
