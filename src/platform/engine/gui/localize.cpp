/*
 * Keeps a table of localised texts, each found by index or by name without regard to ASCII case,
 * and fills it from language files and from strings added while running. File tokens pass through
 * ReadFile to Store, where AddString's strings arrive too. Store overwrites the text of a known
 * name and appends a new one, and no entry is removed, so an index stays valid once given. Lookups
 * by name and additions first make sure the UI's own file was read; calls that take an index do
 * not.
 */
#include "engine/gui/localize.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/localizefile.h"
#include "engine/gui/localizetext.h"
#include "engine/host/gamefiles.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace localizeservice
{
// The longest file name a language file may have, in bytes.
constexpr std::size_t MAX_LANGUAGE_FILE_NAME_BYTES = 260;

CGuiLocalize g_GuiLocalize;

std::string LowerCaseName(const char *pszName)
{
	std::string name(pszName);
	// Only A to Z change, whatever the locale, so the bytes of multi-byte UTF-8 characters stay
	// intact.
	std::transform(name.begin(), name.end(), name.begin(),
				   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
	return name;
}

// The name with every "%language%" replaced by the UI's language.
std::string WithLanguage(const char *pszFileName)
{
	static constexpr std::string_view PLACEHOLDER = "%language%";
	std::string name(pszFileName);
	for (std::size_t at = name.find(PLACEHOLDER); at != std::string::npos;
		 at = name.find(PLACEHOLDER, at + std::strlen(GUI_LANGUAGE)))
		name.replace(at, PLACEHOLDER.size(), GUI_LANGUAGE);
	return name;
}

const char *WithoutHash(const char *pszToken)
{
	return pszToken[0] == '#' ? pszToken + 1 : pszToken;
}
} // namespace localizeservice

PUBLISH_INTERFACE_OBJECT(CGuiLocalize, IQGuiLocalize, QGUI_LOCALIZE_INTERFACE_VERSION, localizeservice::g_GuiLocalize);

IQGuiLocalize &GuiLocalize()
{
	return localizeservice::g_GuiLocalize;
}

void CGuiLocalize::AddGuiLanguageFileOnce()
{
	IQFileSystem *pFileSystem = GuiFileSystem();
	if (!pFileSystem)
	{
		// A file system set again later, even the same one, is read from again.
		m_pLanguageFileSource = nullptr;
		return;
	}
	if (pFileSystem == m_pLanguageFileSource)
		return;
	// Set before AddFile, which calls this method again: with the old pointer still here, the two
	// would call each other without end.
	m_pLanguageFileSource = pFileSystem;
	AddFile(GUI_LANGUAGE_FILE);
}

bool CGuiLocalize::AddFile(const char *pszFileName, const char *)
{
	AddGuiLanguageFileOnce();
	if (!pszFileName || !pszFileName[0])
		return false;
	const std::string name = localizeservice::WithLanguage(pszFileName);
	// Measured after the replacement, which shortens the name by 3 bytes each time: 263 bytes with
	// one placeholder become 260 and pass.
	if (name.size() > localizeservice::MAX_LANGUAGE_FILE_NAME_BYTES)
	{
		Warning("Localisation file name longer than %zu bytes: not read\n",
				localizeservice::MAX_LANGUAGE_FILE_NAME_BYTES);
		return false;
	}
	// Listed once, even if the read below fails, so that a reload tries the file again.
	if (std::find(m_Files.begin(), m_Files.end(), name) == m_Files.end())
		m_Files.push_back(name);
	return ReadFile(name);
}

bool CGuiLocalize::ReadFile(const std::string &fileName)
{
	std::string bytes, reason;
	if (!ReadGameFile(GuiFileSystem(), fileName, bytes, reason))
	{
		Warning("Localisation file %s: %s\n", fileName.c_str(), reason.c_str());
		return false;
	}
	LanguageFileContents_t contents;
	if (!ReadLanguageFileText(fileName.c_str(), bytes, contents))
		return false;
	for (const LanguageFileToken_t &token : contents.m_Tokens)
		Store(token.m_Name.c_str(), token.m_Text, fileName);
	return true;
}

void CGuiLocalize::ReloadLocalizationFiles()
{
	// This may add to m_Files, so it has to come before the loop over it. Where files share a
	// token the last one listed wins, and text set by AddString or SetValueByIndex gives way to a
	// file's.
	AddGuiLanguageFileOnce();
	for (const std::string &fileName : m_Files)
		ReadFile(fileName);
}

void CGuiLocalize::Store(const char *pszToken, const std::wstring &text, const std::string &fileName)
{
	// Lookups pass over a leading "#", so a name is stored without it.
	const std::string name = localizeservice::WithoutHash(pszToken);
	if (name.empty())
		return;
	// The new index is the current entry count, the place push_back fills next, so map and deque
	// must grow together. With 3 entries a new name gets 3, while "OK" finds the index "Ok"
	// already has.
	auto [found, bAdded] = m_Indices.try_emplace(localizeservice::LowerCaseName(name.c_str()), m_Entries.size());
	if (bAdded)
	{
		m_Entries.push_back({name, text, fileName});
		return;
	}
	// The name keeps its first spelling. Replacing the text can move its characters, so a pointer
	// Find returned for this entry earlier must not be used afterwards.
	LocalizedEntry_t &entry = m_Entries[found->second];
	entry.m_Text = text;
	entry.m_FileName = fileName;
}

const CGuiLocalize::LocalizedEntry_t *CGuiLocalize::Entry(HLocalizedString index) const
{
	return index < m_Entries.size() ? &m_Entries[index] : nullptr;
}

const wchar_t *CGuiLocalize::Find(const char *pszToken)
{
	const LocalizedEntry_t *pEntry = Entry(FindIndex(pszToken));
	return pEntry ? pEntry->m_Text.c_str() : nullptr;
}

HLocalizedString CGuiLocalize::FindIndex(const char *pszToken)
{
	AddGuiLanguageFileOnce();
	if (!pszToken)
		return INVALID_LOCALIZED_STRING;
	// A bare "#" becomes the empty name, which Store never keeps, so it is not found.
	auto found = m_Indices.find(localizeservice::LowerCaseName(localizeservice::WithoutHash(pszToken)));
	return found == m_Indices.end() ? INVALID_LOCALIZED_STRING : found->second;
}

const char *CGuiLocalize::GetNameByIndex(HLocalizedString index)
{
	const LocalizedEntry_t *pEntry = Entry(index);
	return pEntry ? pEntry->m_Name.c_str() : nullptr;
}

const wchar_t *CGuiLocalize::GetValueByIndex(HLocalizedString index)
{
	const LocalizedEntry_t *pEntry = Entry(index);
	return pEntry ? pEntry->m_Text.c_str() : nullptr;
}

HLocalizedString CGuiLocalize::GetFirstStringIndex()
{
	AddGuiLanguageFileOnce();
	return m_Entries.empty() ? INVALID_LOCALIZED_STRING : 0;
}

HLocalizedString CGuiLocalize::GetNextStringIndex(HLocalizedString index)
{
	// The index is tested before 1 is added, so an out-of-range one ends the walk instead of
	// wrapping round to the start.
	return index < m_Entries.size() && index + 1 < m_Entries.size() ? index + 1 : INVALID_LOCALIZED_STRING;
}

void CGuiLocalize::AddString(const char *pszToken, const wchar_t *pszText, const char *pszFileName)
{
	AddGuiLanguageFileOnce();
	// A leading "#" counts towards the limit, so "#" and 255 more bytes are refused.
	if (!pszToken || std::strlen(pszToken) > MAX_LOCALIZE_TOKEN_NAME_BYTES)
		return;
	std::wstring text(pszText ? pszText : L"");
	// Text that is too long is cut here, whereas a language file's entry is refused.
	text.resize(std::min(text.size(), MAX_LOCALIZED_TEXT_CHARS));
	Store(pszToken, text, pszFileName ? pszFileName : "");
}

void CGuiLocalize::SetValueByIndex(HLocalizedString index, const wchar_t *pszText)
{
	if (index >= m_Entries.size())
		return;
	std::wstring text(pszText ? pszText : L"");
	text.resize(std::min(text.size(), MAX_LOCALIZED_TEXT_CHARS));
	m_Entries[index].m_Text = text;
}

const char *CGuiLocalize::GetFileNameByIndex(HLocalizedString index)
{
	const LocalizedEntry_t *pEntry = Entry(index);
	return pEntry ? pEntry->m_FileName.c_str() : "";
}

int CGuiLocalize::GetLocalizationFileCount()
{
	AddGuiLanguageFileOnce();
	return static_cast<int>(m_Files.size());
}

const char *CGuiLocalize::GetLocalizationFileName(int index)
{
	// The pointer lasts only until another file is added, since the vector may then move its
	// strings.
	return index >= 0 && static_cast<std::size_t>(index) < m_Files.size() ? m_Files[index].c_str() : "";
}

int CGuiLocalize::ConvertANSIToUnicode(const char *pszAnsi, wchar_t *pszUnicode, std::size_t nBufferSize)
{
	return WidenLocalizeText(pszAnsi, pszUnicode, nBufferSize);
}

int CGuiLocalize::ConvertUnicodeToANSI(const wchar_t *pszUnicode, char *pszAnsi, std::size_t nBufferSize)
{
	return NarrowLocalizeText(pszUnicode, pszAnsi, nBufferSize);
}

void CGuiLocalize::ConstructString(wchar_t *pszOutput, std::size_t nBufferSize, const wchar_t *pszFormat,
								   int nArguments, ...)
{
	const wchar_t *arguments[MAX_LOCALIZE_FORMAT_ARGUMENTS] = {};
	const int nTaken = std::clamp(nArguments, 0, MAX_LOCALIZE_FORMAT_ARGUMENTS);
	va_list list;
	va_start(list, nArguments);
	// va_arg cannot tell how many arguments were passed, so the caller's count must not exceed
	// them, and each must be a wide string pointer.
	for (int i = 0; i < nTaken; ++i)
		arguments[i] = va_arg(list, const wchar_t *);
	va_end(list);
	FillLocalizeArguments(pszOutput, nBufferSize, pszFormat, nTaken, arguments);
}

void CGuiLocalize::ConstructString(wchar_t *pszOutput, std::size_t nBufferSize, const char *pszTokenOrText,
								   KeyValues *pVariables)
{
	const char *pszText = pszTokenOrText ? pszTokenOrText : "";
	if (const wchar_t *pszFormat = Find(pszText))
	{
		FillLocalizeVariables(pszOutput, nBufferSize, pszFormat, pVariables);
		return;
	}
	// Widening never gives more characters than there are bytes, so one per byte plus the
	// terminator is enough: 3 bytes holding 2 characters get room for 4.
	std::wstring format(std::strlen(pszText) + 1, L'\0');
	WidenLocalizeText(pszText, format.data(), format.size() * sizeof(wchar_t));
	FillLocalizeVariables(pszOutput, nBufferSize, format.c_str(), pVariables);
}
