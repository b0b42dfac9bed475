// IQGuiLocalize, "QGUI_Localize003": the UI's texts by token ("#GameUI_Quit"),
// read from key-value language files whose "Tokens" block maps each token to
// its text.
#pragma once

#define QGUI_LOCALIZE_INTERFACE_VERSION "QGUI_Localize003"

class IQGuiLocalize
{
public:
	// Adds the tokens of a language file of the game directory; false, with one
	// line, when it cannot be read or holds no "Tokens" block.
	virtual bool AddFile(const char *pszFileName) = 0;
	// The text of a token (a leading "#" is ignored); null for an unknown one.
	virtual const char *Find(const char *pszToken) = 0;

protected:
	~IQGuiLocalize() = default;
};
