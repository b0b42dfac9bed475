// Reading a language file: a named block holding "Language" and a "Tokens"
// block of token names and their texts,
//   "lang" { "Language" "English" "Tokens" { "Frame_Untitled" "Untitled" ... } }
// stored as UTF-8 (a UTF-8 byte-order mark is passed over) or as 16-bit
// little-endian units after the mark "\xFF\xFE".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Token names longer than this many bytes, and texts longer than this many
// characters, are refused; so is any file entry past the count.
constexpr std::size_t MAX_LOCALIZE_TOKEN_NAME_BYTES = 255;
constexpr std::size_t MAX_LOCALIZED_TEXT_CHARS = 16384;
constexpr std::size_t MAX_LANGUAGE_FILE_TOKENS = 65536;

struct LanguageFileToken_t
{
	std::string m_Name;
	std::wstring m_Text;
};

struct LanguageFileContents_t
{
	// The file's "Language" value; empty when it gives none.
	std::string m_Language;
	// In file order; a name given twice stands twice (the later text wins when added).
	std::vector<LanguageFileToken_t> m_Tokens;
};

// Reads the file's bytes (pszFileName names it in warnings). A bad entry (a
// name or text too long or not valid text, a token holding a block, a key
// without a value) is skipped with one warning "file:line: reason". False when
// the file holds no "Tokens" block, with one warning saying so unless a fault
// was already warned about; the tokens read before a fault that ends the
// reading (an unclosed quote or block) are kept.
bool ReadLanguageFileText(const char *pszFileName, std::string_view bytes, LanguageFileContents_t &contents);
