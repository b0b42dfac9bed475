#include "dlls/ai/ai_hintflags.h"

#include <cstdlib>

int ParseHintFlags(const char *pszText)
{
	if (!pszText || !*pszText)
		return 0;
	char *pszEnd = nullptr;
	const unsigned long flags = std::strtoul(pszText, &pszEnd, 0);
	if (pszEnd == pszText || *pszEnd)
		return 0;
	const int value = static_cast<int>(static_cast<unsigned int>(flags));
	return value == -1 ? 0 : value;
}
