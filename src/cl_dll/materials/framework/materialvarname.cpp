#include "cl_dll/materials/framework/materialvarname.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The part of a key's text the name is looked for in.
constexpr size_t NAME_BUFFER_SIZE = 256;
} // namespace

MaterialVarName_t ParseMaterialVarName(const char *pszText)
{
	MaterialVarName_t name;
	const std::string text(pszText ? pszText : "");
	const size_t bracket = text.find('[');
	if (bracket == std::string::npos || bracket >= NAME_BUFFER_SIZE - 1)
	{
		name.m_strName = text;
		return name;
	}
	name.m_strName = text.substr(0, bracket);
	name.m_nComponent = std::atoi(text.c_str() + bracket + 1);
	return name;
}
