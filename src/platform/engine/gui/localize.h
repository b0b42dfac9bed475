// CGuiLocalize: the host's "QGUI_Localize003": the tokens of the language
// files added, each with a lasting index, read through the UI's file system
// (GuiFileSystem()) from the game directory, whatever path id is asked for.
// Whenever a new file system is set, the UI's own file
// "resource/qgui_%language%.txt" is added first, at the service's next use.
#pragma once

#include "interfaces/iqguilocalize.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

class IQFileSystem;

// The UI's language, which "%language%" in a file name stands for.
constexpr const char *GUI_LANGUAGE = "english";
constexpr const char *GUI_LANGUAGE_FILE = "resource/qgui_%language%.txt";

class CGuiLocalize final : public IQGuiLocalize
{
public:
	bool AddFile(const char *pszFileName, const char *pszPathId = nullptr) override;
	void ReloadLocalizationFiles() override;
	const wchar_t *Find(const char *pszToken) override;
	HLocalizedString FindIndex(const char *pszToken) override;
	const char *GetNameByIndex(HLocalizedString index) override;
	const wchar_t *GetValueByIndex(HLocalizedString index) override;
	HLocalizedString GetFirstStringIndex() override;
	HLocalizedString GetNextStringIndex(HLocalizedString index) override;
	void AddString(const char *pszToken, const wchar_t *pszText, const char *pszFileName) override;
	void SetValueByIndex(HLocalizedString index, const wchar_t *pszText) override;
	const char *GetFileNameByIndex(HLocalizedString index) override;
	int GetLocalizationFileCount() override;
	const char *GetLocalizationFileName(int index) override;
	const char *GetLanguage() override { return GUI_LANGUAGE; }

	int ConvertANSIToUnicode(const char *pszAnsi, wchar_t *pszUnicode, std::size_t nBufferSize) override;
	int ConvertUnicodeToANSI(const wchar_t *pszUnicode, char *pszAnsi, std::size_t nBufferSize) override;
	void ConstructString(wchar_t *pszOutput, std::size_t nBufferSize, const wchar_t *pszFormat, int nArguments,
						 ...) override;
	void ConstructString(wchar_t *pszOutput, std::size_t nBufferSize, const char *pszTokenOrText,
						 KeyValues *pVariables) override;

private:
	struct LocalizedEntry_t
	{
		std::string m_Name;
		std::wstring m_Text;
		std::string m_FileName;
	};
	// Adds the UI's own file when the file system is not the one it was last read from.
	void AddGuiLanguageFileOnce();
	bool ReadFile(const std::string &fileName);
	// A leading "#" is dropped from the name; a name empty without it is not stored.
	void Store(const char *pszToken, const std::wstring &text, const std::string &fileName);
	const LocalizedEntry_t *Entry(HLocalizedString index) const;

	// A deque keeps each entry's texts in place as others are added.
	std::deque<LocalizedEntry_t> m_Entries;
	// Lower-case names to indices.
	std::unordered_map<std::string, HLocalizedString> m_Indices;
	// The files added, "%language%" replaced, in the order first added.
	std::vector<std::string> m_Files;
	IQFileSystem *m_pLanguageFileSource = nullptr;
};
