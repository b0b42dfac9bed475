// Conversions between UTF-8 text and wide text (one wchar_t per code point).
// Invalid input becomes U+FFFD; the output is always terminated.
#pragma once

// False, with an empty result, when the converted text and its terminator do
// not fit in outChars wide characters.
bool Utf8ToWide(const char *pUtf8, wchar_t *pOut, int outChars);
// False, with an empty result, when the converted text and its terminator do
// not fit in outBytes bytes.
bool WideToUtf8(const wchar_t *pWide, char *pOut, int outBytes);
// The number of bytes WideToUtf8 needs, terminator included.
int WideToUtf8Size(const wchar_t *pWide);
