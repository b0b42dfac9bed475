// The text work of the localisation service: narrow (UTF-8) and wide text into
// buffers whose size is given in bytes, and the filling of localised formats
// with arguments ("%s1".."%s4") or with named variables ("%name%"). Every
// result is cut to fit and terminated; a buffer too small for even the
// terminator is left alone.
#pragma once

#include <cstddef>

class KeyValues;

// The most arguments a format takes ("%s1".."%s4").
constexpr int MAX_LOCALIZE_FORMAT_ARGUMENTS = 4;

// UTF-8 text as wide characters; a byte that starts no valid sequence stands
// for itself (its Latin-1 character). The characters written.
int WidenLocalizeText(const char *pszNarrow, wchar_t *pszWide, std::size_t nBufferBytes);
// Wide text as UTF-8, cut before a character that does not fit whole; a
// character that is no code point becomes '?'. The bytes written.
int NarrowLocalizeText(const wchar_t *pszWide, char *pszNarrow, std::size_t nBufferBytes);

// The format with "%s1".."%sN" replaced by the arguments (N at most
// MAX_LOCALIZE_FORMAT_ARGUMENTS; a null argument, or one past the count, gives
// nothing); every other character is copied.
void FillLocalizeArguments(wchar_t *pszOutput, std::size_t nBufferBytes, const wchar_t *pszFormat, int nArguments,
						   const wchar_t *const *ppArguments);
// The format with each "%name%" (a name of letters, digits and '_') replaced
// by that key of the variables as wide text (numbers written out; an absent
// key gives nothing); a '%' that starts no such name is copied. Without
// variables the format is copied.
void FillLocalizeVariables(wchar_t *pszOutput, std::size_t nBufferBytes, const wchar_t *pszFormat,
						   KeyValues *pVariables);
