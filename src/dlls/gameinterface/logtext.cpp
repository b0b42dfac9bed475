#include "dlls/gameinterface/logtext.h"

#include "ostrum1/text/controlcharacters.h"

std::string LogSafeText(const char *pszText)
{
	std::string safe;
	if (!pszText)
		return safe;
	for (const char *p = pszText; *p; ++p)
	{
		const char c = *p;
		if (IsControlCharacter(c))
			continue;
		if (c == '"' || c == '\\')
			safe += '\\';
		safe += c;
	}
	return safe;
}
