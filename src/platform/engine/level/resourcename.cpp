#include "engine/level/resourcename.h"

#include "qstdlib/strtools.h"

#include <cctype>

std::string UniformResourceName(const char *pszName)
{
	std::string name(pszName);
	for (char &c : name)
		c = c == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return name;
}

bool StaysInsideDirectory(const std::string &name, bool bEmptyPartsAllowed)
{
	if (name.empty() || name.find(':') != std::string::npos || !Q_StaysInsideDirectory(name.c_str()))
		return false;
	if (bEmptyPartsAllowed)
		return true;
	std::string normalised = UniformResourceName(name.c_str());
	return normalised.find("//") == std::string::npos;
}
