// IQGuiScheme, "QGUI_Scheme010": the UI's schemes: key-value files of colours,
// borders and fonts, loaded by file name under a tag, read by key path.
#pragma once

#define QGUI_SCHEME_INTERFACE_VERSION "QGUI_Scheme010"

// A loaded scheme; 0 for none.
using HScheme = unsigned long;

class IQGuiScheme
{
public:
	// Loads the scheme file of the game directory under the tag (a tag already
	// loaded gives its scheme back); 0, with one line, when it cannot be read.
	virtual HScheme LoadSchemeFromFile(const char *pszFileName, const char *pszTag) = 0;
	// The scheme of the tag; 0 when none is loaded.
	virtual HScheme GetScheme(const char *pszTag) = 0;
	// The text at a "/"-separated key path of the scheme ("Colors/White"); "" when absent.
	virtual const char *GetResourceString(HScheme scheme, const char *pszKeyPath) = 0;

protected:
	~IQGuiScheme() = default;
};
