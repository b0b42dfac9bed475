#include "cl_dll/hud/panelkeyvalueparse.h"

#include "cl_dll/clientframework/util/screenspace.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/text/numberconvert.h"

#include <cstdio>

namespace panelkeyvalueparse
{
// One layout pixel of the 640 x 480 base in screen pixels. The screen size is
// scaled first and the value last, each result truncated toward zero, so a
// result may fall one short of the exact proportion.
constexpr double LAYOUT_X_SCALE = 0.0015625;
constexpr double LAYOUT_Y_SCALE = 0.0020833333333333333;

int ScaleLayoutX(int x)
{
	return DoubleToIntTruncated(static_cast<double>(ScreenWidth()) * LAYOUT_X_SCALE * x);
}

int ScaleLayoutY(int y)
{
	return DoubleToIntTruncated(static_cast<double>(ScreenHeight()) * LAYOUT_Y_SCALE * y);
}

// The key's text, or the default for an absent key or no block.
const char *FieldText(KeyValues *pValues, const char *pszField, const char *pszDefault)
{
	const char *pszText = pValues ? pValues->GetString(pszField, pszDefault) : pszDefault;
	return pszText ? pszText : "";
}
} // namespace panelkeyvalueparse

bool ParseRGBA(KeyValues *pValues, const char *pszField, int &r, int &g, int &b, int &a)
{
	r = g = b = a = 255;
	const char *pszText = panelkeyvalueparse::FieldText(pValues, pszField, "255 255 255 255");
	if (!*pszText)
		return false;
	if (std::sscanf(pszText, "%i %i %i %i", &r, &g, &b, &a) != 4)
	{
		Warning("Couldn't scan four color values from %s\n", pszText);
		return false;
	}
	return true;
}

bool ParseRGBA(KeyValues *pValues, const char *pszField, Color &clr)
{
	int r, g, b, a;
	if (!ParseRGBA(pValues, pszField, r, g, b, a))
		return false;
	clr.SetColor(r, g, b, a);
	return true;
}

bool ParseCoord(KeyValues *pValues, const char *pszField, int &x, int &y)
{
	const char *pszText = panelkeyvalueparse::FieldText(pValues, pszField, "0 0");
	if (!*pszText)
		return false;
	int nX = 0, nY = 0;
	if (std::sscanf(pszText, "%i %i", &nX, &nY) != 2)
	{
		Warning("Couldn't scan 2d coordinate values from %s\n", pszText);
		return false;
	}
	x = panelkeyvalueparse::ScaleLayoutX(nX);
	y = panelkeyvalueparse::ScaleLayoutY(nY);
	return true;
}

bool ParseRect(KeyValues *pValues, const char *pszField, int &x, int &y, int &w, int &h)
{
	const char *pszText = panelkeyvalueparse::FieldText(pValues, pszField, "0 0 0 0");
	if (!*pszText)
		return false;
	int nX = 0, nY = 0, nW = 0, nH = 0;
	if (std::sscanf(pszText, "%i %i %i %i", &nX, &nY, &nW, &nH) != 4)
	{
		Warning("Couldn't scan rectangle values from %s\n", pszText);
		return false;
	}
	x = panelkeyvalueparse::ScaleLayoutX(nX);
	y = panelkeyvalueparse::ScaleLayoutY(nY);
	w = panelkeyvalueparse::ScaleLayoutX(nW);
	h = panelkeyvalueparse::ScaleLayoutY(nH);
	return true;
}
