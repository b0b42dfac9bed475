/*
 * Keeps one module-wide set of type names that callers fill and query by text; a null name is
 * ignored on registration and answered with false.
 */
#include "qgui2/controls/panelpropertytypes.h"

#include <set>
#include <string>

namespace qgui
{
namespace
{
std::set<std::string> &RegisteredPanelPropertyTypes()
{
	static std::set<std::string> s_TypeNames;
	return s_TypeNames;
}
} // namespace

void RegisterPanelPropertyType(const char *pszTypeName)
{
	if (pszTypeName)
		RegisteredPanelPropertyTypes().insert(pszTypeName);
}

bool IsPanelPropertyTypeRegistered(const char *pszTypeName)
{
	return pszTypeName && RegisteredPanelPropertyTypes().count(pszTypeName) != 0;
}
} // namespace qgui
