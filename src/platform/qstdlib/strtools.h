// Bounded string helpers. Every function that writes into a buffer takes the
// buffer's full size, never writes past it and always leaves it zero-terminated
// (a size of 0 or less writes nothing).
#pragma once

#include "qstdlib/qstdlib_api.h"

#include <cstdarg>
#include <cstdint>

// Copies at most maxLen-1 characters of pSrc and terminates.
QSTDLIB_API void Q_strncpy(char *pDest, const char *pSrc, int maxLen);
// Appends at most maxCharsToCopy characters (all when negative) of pSrc, within destSize.
QSTDLIB_API void Q_strncat(char *pDest, const char *pSrc, int destSize, int maxCharsToCopy = -1);
// Formats into the buffer; returns the number of characters written (cut text counts as written).
QSTDLIB_API int Q_snprintf(char *pDest, int maxLen, const char *pFormat, ...) QSTDLIB_PRINTF(3, 4);
QSTDLIB_API int Q_vsnprintf(char *pDest, int maxLen, const char *pFormat, va_list params);

// ASCII comparisons without regard to case; null sorts before any text.
QSTDLIB_API int Q_stricmp(const char *s1, const char *s2);
QSTDLIB_API int Q_strnicmp(const char *s1, const char *s2, int n);
// The first place where pSearch occurs in pStr without regard to case, or null.
QSTDLIB_API const char *Q_stristr(const char *pStr, const char *pSearch);
QSTDLIB_API char *Q_stristr(char *pStr, const char *pSearch);
QSTDLIB_API void Q_strlower(char *pStr);

// True for "/x", "\x" and drive-letter paths such as "c:x".
QSTDLIB_API bool Q_IsAbsolutePath(const char *pPath);
// True for a relative path without a ".." part ('/' and '\' both separate
// parts): a name that cannot leave the directory it is taken relative to.
QSTDLIB_API bool Q_StaysInsideDirectory(const char *pPath);
// Turns every '/' and '\' of the path into the given separator.
QSTDLIB_API void Q_FixSlashes(char *pPath, char separator = '/');
// Cuts the extension (the text from the last '.' after the last separator).
QSTDLIB_API void Q_StripExtension(const char *pIn, char *pOut, int outSize);
// Adds the extension when the path has none; a missing leading '.' is supplied.
QSTDLIB_API void Q_DefaultExtension(char *pPath, const char *pExtension, int pathSize);
// Replaces the path's extension, if any, with the given one.
QSTDLIB_API void Q_SetExtension(char *pPath, const char *pExtension, int pathSize);

// Lower-case hexadecimal text of the bytes, cut to whole bytes that fit.
QSTDLIB_API void Q_binarytohex(const uint8_t *pIn, int inputBytes, char *pOut, int outSize);
// Reads hexadecimal text back; returns the number of bytes written, or -1 on a bad digit.
QSTDLIB_API int Q_hextobinary(const char *pIn, uint8_t *pOut, int outSize);

// A memory amount as short text ("512 bytes", "1.50 KB", "2.25 MB"); the text
// lives in a small ring of static buffers.
QSTDLIB_API const char *Q_pretifymem(float value, int digitsAfterDecimal = 2, bool useBinaryOneK = true);
