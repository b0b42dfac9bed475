#include "cl_dll/view/pixelvisibility.h"

namespace
{
int g_nPixelVisViewEnds = 0;
int g_nPixelVisSceneEnds = 0;
} // namespace

void PixelVisibility_EndView()
{
	++g_nPixelVisViewEnds;
}

void PixelVisibility_EndScene()
{
	++g_nPixelVisSceneEnds;
}

int PixelVisibilityViewEnds()
{
	return g_nPixelVisViewEnds;
}

int PixelVisibilitySceneEnds()
{
	return g_nPixelVisSceneEnds;
}
