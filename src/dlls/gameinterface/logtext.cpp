/*
 * Strips control characters first, then puts a backslash before each quote or backslash left.
 */
#include "dlls/gameinterface/logtext.h"

#include "ostrum1/text/controlcharacters.h"

std::string LogSafeText(const char *pszText)
{
	std::string safe;
	if (!pszText)
		return safe;
	for (const char c : StripControlCharacters(pszText))
	{
		if (c == '"' || c == '\\')
			safe += '\\';
		safe += c;
	}
	return safe;
}
