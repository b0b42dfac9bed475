/*
 * Brings resource names into one comparable form and judges whether a name can leave its
 * directory; both count '\' as a separator like '/'.
 */
#include "engine/level/resourcename.h"

#include "qstdlib/strtools.h"

#include <cctype>

namespace
{
bool IsSeparator(char c)
{
	return c == '/' || c == '\\';
}
} // namespace

std::string UniformResourceName(const char *pszName)
{
	std::string name;
	for (const char *p = pszName; *p;)
	{
		if (IsSeparator(*p) && !name.empty() && name.back() == '/')
		{
			++p;
			continue;
		}
		bool partStart = name.empty() || name.back() == '/';
		// Dropping "./" only where a part starts turns "a/./b" into "a/b" but keeps "a./b" whole;
		// a closing "." with no separator after it stays.
		if (partStart && p[0] == '.' && IsSeparator(p[1]))
		{
			p += 2;
			continue;
		}
		name += IsSeparator(*p) ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(*p)));
		++p;
	}
	return name;
}

bool StaysInsideDirectory(const std::string &name, bool bEmptyPartsAllowed)
{
	if (name.empty() || name.find(':') != std::string::npos || !Q_StaysInsideDirectory(name.c_str()))
		return false;
	if (bEmptyPartsAllowed)
		return true;
	for (size_t i = 1; i < name.size(); ++i)
	{
		if (IsSeparator(name[i - 1]) && IsSeparator(name[i]))
			return false;
	}
	return true;
}
