// The clip rectangle of screen-space sprite frames: while enabled, a frame
// drawn on the screen keeps only its part inside it.
#pragma once

struct SpriteClipRect_t
{
	int m_nX = 0;
	int m_nY = 0;
	int m_nWidth = 0;
	int m_nHeight = 0;
	bool m_bEnabled = false;
};

// Stores the rectangle, kept inside the screen, and enables clipping.
void SetSpriteClipRect(int x, int y, int w, int h);
// Zeroes the rectangle and disables clipping.
void ClearSpriteClipRect();
const SpriteClipRect_t &SpriteScreenClipRect();
