/*
 * Projects through the engine and scales to pixels with a cached size. UpdateScreenSize must have
 * run with an engine first; until then the size is 0 by 0 and visible points land on 0, 0.
 */
#include "cl_dll/clientframework/util/screenspace.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

#include <cmath>

namespace
{
// Where a point behind the viewer is put.
constexpr int kBehindViewer = -640;

int g_nScreenWidth = 0;
int g_nScreenHeight = 0;
} // namespace

void UpdateScreenSize()
{
	if (g_pEngineClient)
		g_pEngineClient->GetScreenSize(g_nScreenWidth, g_nScreenHeight);
}

int ScreenWidth()
{
	return g_nScreenWidth;
}

int ScreenHeight()
{
	return g_nScreenHeight;
}

bool GetVectorInScreenSpace(Vector point, int &x, int &y, const Vector *pOffset)
{
	if (pOffset)
		point += *pOffset;
	Vector screen(0.0f, 0.0f, 0.0f);
	// WorldToScreen answers true for a point behind the viewer; a missing engine is treated the
	// same way.
	const bool bBehind = !g_pEngineClient || g_pEngineClient->WorldToScreen(point, screen);
	if (bBehind)
	{
		x = kBehindViewer;
		y = kBehindViewer;
		return false;
	}
	const int width = ScreenWidth();
	const int height = ScreenHeight();
	// Maps -1..1 to pixels, with y negated because rows count downward. At 1280 x 720, (0.5, 0.5)
	// gives 640 + 320 = 960 and 360 - 180 = 180.
	x = static_cast<int>(width / 2 + std::floor(width * screen.x * 0.5f));
	y = static_cast<int>(height / 2 + std::floor(height * screen.y * -0.5f));
	return true;
}

bool GetTargetInScreenSpace(C_BaseEntity *pTarget, int &x, int &y, const Vector *pOffset)
{
	if (!pTarget)
	{
		x = kBehindViewer;
		y = kBehindViewer;
		return false;
	}
	return GetVectorInScreenSpace(pTarget->WorldSpaceCenter(), x, y, pOffset);
}
