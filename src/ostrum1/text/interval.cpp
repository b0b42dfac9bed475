/*
 * Parses "minimum,maximum" text into a start and a range, and draws random values from the result.
 */
#include "ostrum1/text/interval.h"

#include "qstdlib/random.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The next non-empty comma-separated part at or after p, cut in place; null when none.
char *NextPart(char *&p)
{
	// Skipping leading commas makes ",,4" read as the single value 4.
	while (*p == ',')
		++p;
	if (!*p)
		return nullptr;
	char *pPart = p;
	p += strcspn(p, ",");
	if (*p)
		*p++ = 0;
	return pPart;
}
} // namespace

FloatInterval ParseInterval(const char *pszText)
{
	FloatInterval interval = {0.0f, 0.0f};
	if (!pszText)
		return interval;

	// NextPart writes zeros over commas, so it works on a copy; text beyond the 128-byte buffer is
	// not parsed.
	char text[128];
	Q_strncpy(text, pszText, sizeof(text));
	char *p = text;
	if (const char *pszStart = NextPart(p))
	{
		interval.m_flStart = static_cast<float>(atof(pszStart));
		// For "2,5" the range becomes 5 - 2 = 3.
		if (const char *pszEnd = NextPart(p))
			interval.m_flRange = static_cast<float>(atof(pszEnd)) - interval.m_flStart;
	}
	return interval;
}

float RandomInInterval(const FloatInterval &interval)
{
	if (interval.m_flRange == 0.0f)
		return interval.m_flStart;
	return interval.m_flStart + RandomFloat(0.0f, interval.m_flRange);
}
