/*
 * Keeps one clip rectangle for screen-space sprites, cut to the screen size at the moment it is
 * set.
 */
#include "cl_dll/clienteffects/sprites/spritescreenclip.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>

namespace
{
SpriteClipRect_t g_SpriteClipRect;
} // namespace

void SetSpriteClipRect(int x, int y, int w, int h)
{
	int screenWidth = 0, screenHeight = 0;
	if (g_pEngineClient)
		g_pEngineClient->GetScreenSize(screenWidth, screenHeight);
	// The position is clamped first because the size limits use it: on a 640 wide screen x = 600
	// and w = 100 leave a width of 40. Without an engine client the rectangle is empty but
	// enabled.
	g_SpriteClipRect.m_nX = std::clamp(x, 0, screenWidth);
	g_SpriteClipRect.m_nY = std::clamp(y, 0, screenHeight);
	g_SpriteClipRect.m_nWidth = std::clamp(w, 0, screenWidth - g_SpriteClipRect.m_nX);
	g_SpriteClipRect.m_nHeight = std::clamp(h, 0, screenHeight - g_SpriteClipRect.m_nY);
	g_SpriteClipRect.m_bEnabled = true;
}

void ClearSpriteClipRect()
{
	g_SpriteClipRect = SpriteClipRect_t{};
}

const SpriteClipRect_t &SpriteScreenClipRect()
{
	return g_SpriteClipRect;
}
