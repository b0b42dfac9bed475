/*
 * Turns hint search text into flag bits by looking for known words in a lower-cased copy.
 */
#include "dlls/ai/ai_hintflags.h"

#include "ostrum0/dbg.h"

#include <algorithm>
#include <cctype>
#include <string>

int ParseHintFlags(const char *pszText)
{
	if (!pszText || !*pszText)
		return 0;
	std::string text(pszText);
	std::transform(text.begin(), text.end(), text.begin(),
				   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	// Words match anywhere in the text, so "none" cancels the rest: "visible none" gives 0.
	if (text.find("none") != std::string::npos)
		return 0;
	int flags = 0;
	if (text.find("visible") != std::string::npos)
		flags |= HINT_FLAG_VISIBLE;
	if (text.find("nearest") != std::string::npos)
		flags |= HINT_FLAG_NEAREST;
	if (text.find("random") != std::string::npos)
		flags |= HINT_FLAG_RANDOM;
	if ((flags & HINT_FLAG_NEAREST) && (flags & HINT_FLAG_RANDOM))
	{
		DevMsg("HINTFLAGS:%s, inconsistent, the nearest node is never a random hint node, treating as nearest "
			   "request!\n",
			   pszText);
		// Both bits together are 0x6; clearing 0x4 leaves 0x2.
		flags &= ~HINT_FLAG_RANDOM;
	}
	return flags;
}
