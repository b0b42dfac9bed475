#include "engine/level/resourcename.h"

#include <cctype>
#include <sstream>

std::string UniformResourceName(const char *pszName)
{
	std::string name(pszName);
	for (char &c : name)
		c = c == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return name;
}

bool StaysInsideDirectory(const std::string &name, bool bEmptyPartsAllowed)
{
	if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
		return false;
	std::string normalised = name;
	for (char &c : normalised)
		c = c == '\\' ? '/' : c;
	std::stringstream parts(normalised);
	std::string part;
	while (std::getline(parts, part, '/'))
	{
		if (part == ".." || (part.empty() && !bEmptyPartsAllowed))
			return false;
	}
	return true;
}
