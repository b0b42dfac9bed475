// The name of a material variable as a proxy's key gives it: "$color" names the
// whole variable, "$color[1]" its second component.
#pragma once

#include <string>

struct MaterialVarName_t
{
	std::string m_strName;
	// -1 for the whole variable.
	int m_nComponent = -1;
};

// Splits the text at its first "[" (within its first 255 characters) and reads
// the decimal number after it as the component; text without one names the
// whole variable.
MaterialVarName_t ParseMaterialVarName(const char *pszText);
