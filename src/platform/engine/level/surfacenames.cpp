/*
 * Interns names in a set; rehashing moves no element, so returned pointers stay valid.
 */
#include "engine/level/surfacenames.h"

#include <unordered_set>

const char *InternSurfaceName(const std::string &name)
{
	static std::unordered_set<std::string> s_Names;
	return s_Names.insert(name).first->c_str();
}
