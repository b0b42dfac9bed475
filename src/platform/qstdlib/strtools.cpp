/*
 * Plain C string work on buffers the caller owns: copying and joining within a size, formatting,
 * case-blind comparing and searching, path editing, hexadecimal conversion and memory amounts as
 * text. The larger routines are built on the smaller ones: the extension functions find the dot
 * with one shared scan and then write through the bounded copy and append. Sizes count the
 * terminating zero, so a buffer of 8 holds 7 characters. Apart from the static buffers behind the
 * memory text, nothing is kept between calls.
 */
#include "qstdlib/strtools.h"

#include <cctype>
#include <cstdio>
#include <cstring>

void Q_strncpy(char *pDest, const char *pSrc, int maxLen)
{
	if (!pDest || maxLen <= 0)
		return;
	if (!pSrc)
		pSrc = "";
	int i = 0;
	for (; i < maxLen - 1 && pSrc[i]; ++i)
		pDest[i] = pSrc[i];
	pDest[i] = '\0';
}

void Q_strncat(char *pDest, const char *pSrc, int destSize, int maxCharsToCopy)
{
	if (!pDest || destSize <= 0 || !pSrc)
		return;
	// The length scan stops at destSize, so a buffer holding no terminator isn't read past its
	// end; it then gets a zero in its last byte and nothing is appended.
	int len = static_cast<int>(strnlen(pDest, static_cast<size_t>(destSize)));
	if (len >= destSize)
	{
		pDest[destSize - 1] = '\0';
		return;
	}
	for (int copied = 0; pSrc[copied] && len < destSize - 1; ++copied, ++len)
	{
		if (maxCharsToCopy >= 0 && copied >= maxCharsToCopy)
			break;
		pDest[len] = pSrc[copied];
	}
	pDest[len] = '\0';
}

int Q_vsnprintf(char *pDest, int maxLen, const char *pFormat, va_list params)
{
	if (!pDest || maxLen <= 0)
		return 0;
	// vsnprintf returns the length the whole text would need, not what was stored. A 10-character
	// text in a buffer of 8 gives 10, which is turned into the 7 characters really there.
	int len = vsnprintf(pDest, static_cast<size_t>(maxLen), pFormat, params);
	if (len < 0)
	{
		pDest[0] = '\0';
		return 0;
	}
	if (len >= maxLen)
	{
		pDest[maxLen - 1] = '\0';
		return maxLen - 1;
	}
	return len;
}

int Q_snprintf(char *pDest, int maxLen, const char *pFormat, ...)
{
	va_list params;
	va_start(params, pFormat);
	int len = Q_vsnprintf(pDest, maxLen, pFormat, params);
	va_end(params);
	return len;
}

int Q_strnicmp(const char *s1, const char *s2, int n)
{
	if (s1 == s2 || n <= 0)
		return 0;
	if (!s1)
		return -1;
	if (!s2)
		return 1;
	for (int i = 0; i < n; ++i)
	{
		// The cast to unsigned char is needed because tolower is undefined for negative values
		// other than EOF, which plain char can yield for bytes above 127.
		int c1 = tolower(static_cast<unsigned char>(s1[i]));
		int c2 = tolower(static_cast<unsigned char>(s2[i]));
		if (c1 != c2)
			return c1 < c2 ? -1 : 1;
		// Both characters are equal here, so a zero means both texts ended together; going on
		// would read past them.
		if (!c1)
			break;
	}
	return 0;
}

int Q_stricmp(const char *s1, const char *s2)
{
	if (s1 == s2)
		return 0;
	if (!s1)
		return -1;
	if (!s2)
		return 1;
	for (;; ++s1, ++s2)
	{
		int c1 = tolower(static_cast<unsigned char>(*s1));
		int c2 = tolower(static_cast<unsigned char>(*s2));
		if (c1 != c2)
			return c1 < c2 ? -1 : 1;
		if (!c1)
			return 0;
	}
}

const char *Q_stristr(const char *pStr, const char *pSearch)
{
	if (!pStr || !pSearch)
		return nullptr;
	// An empty search text matches at the start, even when pStr is empty too and the loop below
	// would not run.
	if (!*pSearch)
		return pStr;
	size_t searchLen = strlen(pSearch);
	for (const char *p = pStr; *p; ++p)
	{
		if (Q_strnicmp(p, pSearch, static_cast<int>(searchLen)) == 0)
			return p;
	}
	return nullptr;
}

char *Q_stristr(char *pStr, const char *pSearch)
{
	return const_cast<char *>(Q_stristr(static_cast<const char *>(pStr), pSearch));
}

void Q_strlower(char *pStr)
{
	if (!pStr)
		return;
	for (; *pStr; ++pStr)
		*pStr = static_cast<char>(tolower(static_cast<unsigned char>(*pStr)));
}

bool Q_IsAbsolutePath(const char *pPath)
{
	if (!pPath || !pPath[0])
		return false;
	if (pPath[0] == '/' || pPath[0] == '\\')
		return true;
	return isalpha(static_cast<unsigned char>(pPath[0])) && pPath[1] == ':';
}

bool Q_StaysInsideDirectory(const char *pPath)
{
	if (!pPath || Q_IsAbsolutePath(pPath))
		return false;
	const char *pPart = pPath;
	for (const char *p = pPath;; ++p)
	{
		// The terminator is handled like a separator so that the last part is checked as well:
		// "a/.." is refused. Only a part of exactly two dots counts, so "a/..." passes, as does an
		// empty path.
		if (*p == '/' || *p == '\\' || *p == '\0')
		{
			if (p - pPart == 2 && pPart[0] == '.' && pPart[1] == '.')
				return false;
			if (*p == '\0')
				return true;
			pPart = p + 1;
		}
	}
}

void Q_FixSlashes(char *pPath, char separator)
{
	if (!pPath)
		return;
	for (; *pPath; ++pPath)
	{
		if (*pPath == '/' || *pPath == '\\')
			*pPath = separator;
	}
}

namespace
{
// Index of the extension's '.', or -1 when the last path component has none.
int ExtensionDot(const char *pPath)
{
	int dot = -1;
	for (int i = 0; pPath[i]; ++i)
	{
		// A separator discards any dot seen before it, so "dir.v2/file" gives -1 while
		// "dir/file.txt" gives 8.
		if (pPath[i] == '.')
			dot = i;
		else if (pPath[i] == '/' || pPath[i] == '\\')
			dot = -1;
	}
	return dot;
}
} // namespace

void Q_StripExtension(const char *pIn, char *pOut, int outSize)
{
	if (!pIn || !pOut || outSize <= 0)
		return;
	int dot = ExtensionDot(pIn);
	// keep is the number of characters that remain. For "map.bsp" it is 3, and the copy is given
	// size 4 to leave room for the terminator, or outSize if that is smaller.
	int keep = dot < 0 ? static_cast<int>(strlen(pIn)) : dot;
	if (pOut != pIn)
		Q_strncpy(pOut, pIn, keep + 1 < outSize ? keep + 1 : outSize);
	else if (keep < outSize)
		pOut[keep] = '\0';
}

void Q_DefaultExtension(char *pPath, const char *pExtension, int pathSize)
{
	if (!pPath || !pExtension || pathSize <= 0)
		return;
	// A path that already has a dot in its last component is left as it is, whichever extension
	// that is.
	if (ExtensionDot(pPath) >= 0)
		return;
	if (pExtension[0] != '.')
		Q_strncat(pPath, ".", pathSize);
	Q_strncat(pPath, pExtension, pathSize);
}

void Q_SetExtension(char *pPath, const char *pExtension, int pathSize)
{
	Q_StripExtension(pPath, pPath, pathSize);
	Q_DefaultExtension(pPath, pExtension, pathSize);
}

void Q_binarytohex(const uint8_t *pIn, int inputBytes, char *pOut, int outSize)
{
	if (!pOut || outSize <= 0)
		return;
	static const char s_Digits[] = "0123456789abcdef";
	int i = 0;
	// Each byte needs two digits and the terminator must still fit after them: with outSize 6, two
	// bytes are written (4 < 6) and a third is not (6 < 6 fails).
	for (; i < inputBytes && 2 * i + 2 < outSize; ++i)
	{
		pOut[2 * i] = s_Digits[pIn[i] >> 4];
		pOut[2 * i + 1] = s_Digits[pIn[i] & 0x0f];
	}
	pOut[2 * i] = '\0';
}

namespace
{
int HexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}
} // namespace

int Q_hextobinary(const char *pIn, uint8_t *pOut, int outSize)
{
	if (!pIn || !pOut)
		return -1;
	int written = 0;
	// Digits are taken in pairs, so a single digit left at the end is not read. Bytes stored
	// before a bad digit stay in pOut although -1 is returned.
	for (; pIn[0] && pIn[1] && written < outSize; pIn += 2)
	{
		int hi = HexDigit(pIn[0]);
		int lo = HexDigit(pIn[1]);
		if (hi < 0 || lo < 0)
			return -1;
		// The first digit is the high half: "af" gives 10 << 4 | 15, which is 175.
		pOut[written++] = static_cast<uint8_t>(hi << 4 | lo);
	}
	return written;
}

const char *Q_pretifymem(float value, int digitsAfterDecimal, bool useBinaryOneK)
{
	// Four buffers are used in turn, so a returned text survives the next three calls and is
	// overwritten by the fourth; several results can therefore go into one printf.
	static char s_Buffers[4][64];
	static int s_iCurrent = 0;
	char *pOut = s_Buffers[s_iCurrent];
	s_iCurrent = (s_iCurrent + 1) % 4;

	if (digitsAfterDecimal < 0)
		digitsAfterDecimal = 0;
	const float oneK = useBinaryOneK ? 1024.0f : 1000.0f;
	const float oneMB = oneK * oneK;
	// The comparisons are strict: with the binary unit 1536 prints as "1.50 KB", but exactly 1024
	// still prints as "1024 bytes".
	if (value > oneMB)
		snprintf(pOut, sizeof(s_Buffers[0]), "%.*f MB", digitsAfterDecimal, value / oneMB);
	else if (value > oneK)
		snprintf(pOut, sizeof(s_Buffers[0]), "%.*f KB", digitsAfterDecimal, value / oneK);
	else
		snprintf(pOut, sizeof(s_Buffers[0]), "%.0f bytes", value);
	return pOut;
}
