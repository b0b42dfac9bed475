#include "dlls/gameinterface/logtext.h"

std::string LogSafeText(const char *pszText)
{
	std::string safe;
	if (!pszText)
		return safe;
	for (const char *p = pszText; *p; ++p)
	{
		unsigned char c = static_cast<unsigned char>(*p);
		if (c < 0x20 || c == 0x7F)
			continue;
		if (c == '"' || c == '\\')
			safe += '\\';
		safe += static_cast<char>(c);
	}
	return safe;
}
