/*
 * Keeps decal names in one vector where a name's position is its index, so an index stays valid
 * until the list is cleared.
 */
#include "cl_dll/clienteffects/decallist.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> &DecalNames()
{
	static std::vector<std::string> s_Names;
	return s_Names;
}
} // namespace

int DecalIndexForName(const char *pszName)
{
	if (!pszName || !*pszName)
		return -1;
	const std::vector<std::string> &names = DecalNames();
	// Compares whole strings, case included, from the oldest name on.
	const auto found = std::find(names.begin(), names.end(), pszName);
	return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

int AddDecalName(const char *pszName)
{
	if (!pszName || !*pszName)
		return -1;
	const int index = DecalIndexForName(pszName);
	if (index >= 0)
		return index;
	DecalNames().emplace_back(pszName);
	return static_cast<int>(DecalNames().size()) - 1;
}

void ClearDecalNames()
{
	DecalNames().clear();
}
