// CColourTableScheme: a scheme ("ClientScheme", "resource/ClientScheme.res")
// whose colours come from a table a test fills; it has no fonts, borders or
// resource strings, and every other colour is the default asked with.
#pragma once

#include "interfaces/iqguischeme.h"

#include <map>
#include <string>

namespace testsupport
{
class CColourTableScheme : public IQGuiScheme
{
public:
	const char *GetResourceString(const char *) override { return ""; }
	Color GetColor(const char *pszName, Color defaultColor) override
	{
		const auto found = m_Colors.find(pszName ? pszName : "");
		return found == m_Colors.end() ? defaultColor : found->second;
	}
	HFont GetFont(const char *, bool) override { return 0; }
	const char *GetFontName(HFont) override { return ""; }
	IQGuiBorder *GetBorder(const char *) override { return nullptr; }
	const char *GetSchemeName() override { return "ClientScheme"; }
	const char *GetFileName() override { return "resource/ClientScheme.res"; }

	std::map<std::string, Color> m_Colors;
};
} // namespace testsupport
