/*
 * Converts vectors to text and back; the parser skips spaces only, so a tab or comma between
 * numbers makes it fail.
 */
#include "engine/level/vectortext.h"

#include "qstdlib/strtools.h"

#include <charconv>
#include <cmath>
#include <cstring>

bool ParseVectorText(const char *pszText, Vector &out)
{
	const char *pszEnd = pszText + strlen(pszText);
	const char *pszPos = pszText;
	for (int axis = 0; axis < 3; ++axis)
	{
		while (pszPos < pszEnd && *pszPos == ' ')
			++pszPos;
		auto [pszStop, error] = std::from_chars(pszPos, pszEnd, out[axis]);
		// std::from_chars reads "inf" and "nan" as numbers, so they are refused here.
		if (error != std::errc() || !std::isfinite(out[axis]))
			return false;
		pszPos = pszStop;
	}
	while (pszPos < pszEnd && *pszPos == ' ')
		++pszPos;
	return pszPos == pszEnd;
}

std::string FormatVectorText(const Vector &v)
{
	char text[96];
	Q_snprintf(text, sizeof(text), "%g %g %g", v.x, v.y, v.z);
	return text;
}
