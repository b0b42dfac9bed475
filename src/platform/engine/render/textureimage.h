// CTextureImage: the pixels of one texture as the renderer uploads them:
// 8-bit RGBA levels from the full size down to 1 x 1, each half the one
// before (rounded down, at least 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTextureImage
{
public:
	struct Level
	{
		int m_nWidth = 0;
		int m_nHeight = 0;
		// m_nWidth * m_nHeight * 4 bytes, rows from the top.
		std::vector<uint8_t> m_Pixels;
	};

	// What it was made from ("materials/brick/wall.png", "__glyphs").
	std::string m_strName;
	// Level 0 is the full picture; a texture without mip-maps has one level.
	std::vector<Level> m_Levels;
	// Sampled with clamping at the edges instead of repeating.
	bool m_bClamp = false;

	int Width() const { return m_Levels.empty() ? 0 : m_Levels[0].m_nWidth; }
	int Height() const { return m_Levels.empty() ? 0 : m_Levels[0].m_nHeight; }
};
