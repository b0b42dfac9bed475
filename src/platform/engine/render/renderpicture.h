// CRenderPicture: a picture read back from a render target, 8-bit RGBA, rows
// from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CRenderPicture
{
public:
	int m_nWidth = 0;
	int m_nHeight = 0;
	// m_nWidth * m_nHeight * 4 bytes.
	std::vector<uint8_t> m_Pixels;

	// The four bytes of the pixel x from the left, y from the top.
	const uint8_t *Pixel(int x, int y) const { return &m_Pixels[(static_cast<size_t>(y) * m_nWidth + x) * 4]; }
};
