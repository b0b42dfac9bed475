/*
 * Checks the name first, then splits it at either kind of slash and joins the useful parts again:
 * "maps\.//a.txt" becomes "maps/a.txt".
 */
#include "gamepath.h"

#include "qstdlib/strtools.h"

bool MakeGameRelativePath(const char *pszName, std::string &relative)
{
	relative.clear();
	if (!Q_StaysInsideDirectory(pszName))
		return false;

	std::string name(pszName);
	size_t start = 0;
	while (start <= name.size())
	{
		size_t end = name.find_first_of("/\\", start);
		if (end == std::string::npos)
			end = name.size();
		std::string part = name.substr(start, end - start);
		if (!part.empty() && part != ".")
		{
			if (!relative.empty())
				relative += '/';
			relative += part;
		}
		start = end + 1;
	}
	return true;
}
