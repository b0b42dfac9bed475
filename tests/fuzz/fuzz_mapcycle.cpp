// The map-cycle walk over any text: it ends, and the next map is the current
// one, a word of the text of at most 31 characters, or the first word.
#include "dlls/gameinterface/gamerules/mapcycle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	std::string text(reinterpret_cast<const char *>(pData), size);
	text.resize(std::strlen(text.c_str()));
	// Maps whose name starts with a letter before 'n' exist.
	auto isKnownMap = [](const char *pszMap) { return pszMap[0] >= 'a' && pszMap[0] < 'n'; };
	std::string next = NextMapInCycle(text.c_str(), "current", isKnownMap);
	if (next != "current" && (next.size() > 31 || text.find(next) == std::string::npos))
		std::abort();
	return 0;
}
