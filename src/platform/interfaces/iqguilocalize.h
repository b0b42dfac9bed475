// IQGuiLocalize, "QGUI_Localize003": the UI's texts by token ("#GameUI_Quit"),
// read from language files ("resource/qgui_%language%.txt", the language
// being "english") whose "Tokens" block maps each token to its text. Each
// token has an index; texts are wide in memory.
#pragma once

#include <cstddef>

class KeyValues;

#define QGUI_LOCALIZE_INTERFACE_VERSION "QGUI_Localize003"

using HLocalizedString = unsigned long;
constexpr HLocalizedString INVALID_LOCALIZED_STRING = ~0ul;

class IQGuiLocalize
{
public:
	// Adds the tokens of a language file of the game directory ("%language%"
	// becomes the language); false, with one line, when it cannot be read or
	// holds no "Tokens" block. A token already known takes the new text.
	virtual bool AddFile(const char *pszFileName, const char *pszPathId = nullptr) = 0;
	// Reads every file added again.
	virtual void ReloadLocalizationFiles() = 0;
	// The text of a token (a leading "#" is ignored, case too); null for an unknown one.
	virtual const wchar_t *Find(const char *pszToken) = 0;
	virtual HLocalizedString FindIndex(const char *pszToken) = 0;
	virtual const char *GetNameByIndex(HLocalizedString index) = 0;
	virtual const wchar_t *GetValueByIndex(HLocalizedString index) = 0;
	// Iteration over every token: INVALID_LOCALIZED_STRING after the last.
	virtual HLocalizedString GetFirstStringIndex() = 0;
	virtual HLocalizedString GetNextStringIndex(HLocalizedString index) = 0;
	// Adds or replaces one token.
	virtual void AddString(const char *pszToken, const wchar_t *pszText, const char *pszFileName) = 0;
	virtual void SetValueByIndex(HLocalizedString index, const wchar_t *pszText) = 0;
	// The file a token came from; "" for none.
	virtual const char *GetFileNameByIndex(HLocalizedString index) = 0;
	virtual int GetLocalizationFileCount() = 0;
	virtual const char *GetLocalizationFileName(int index) = 0;
	virtual const char *GetLanguage() = 0;

	// Conversions into buffers of nBufferSize bytes, always terminated and cut
	// to fit; the characters written (without the terminator).
	virtual int ConvertANSIToUnicode(const char *pszAnsi, wchar_t *pszUnicode, std::size_t nBufferSize) = 0;
	virtual int ConvertUnicodeToANSI(const wchar_t *pszUnicode, char *pszAnsi, std::size_t nBufferSize) = 0;
	// The format with "%s1".."%s4" replaced by the arguments (a missing one
	// gives nothing), into a buffer of nBufferSize bytes.
	virtual void ConstructString(wchar_t *pszOutput, std::size_t nBufferSize, const wchar_t *pszFormat,
								 int nArguments, ...) = 0;
	// The format (a token or text) with each "%name%" replaced by the wide or
	// narrow string of that key of the variables.
	virtual void ConstructString(wchar_t *pszOutput, std::size_t nBufferSize, const char *pszTokenOrText,
								 KeyValues *pVariables) = 0;

protected:
	~IQGuiLocalize() = default;
};
