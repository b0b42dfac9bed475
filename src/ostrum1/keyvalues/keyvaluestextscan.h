// Scanning runs of key-value text sixteen bytes at a time: blanks between
// tokens and the plain characters of a quoted token. Each scan stops at the
// text's terminating zero at the latest.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KeyValuesTextScan
{
#if defined(__SSE2__)
// The first byte at or after p whose bit the stop mask of its block sets. Only
// aligned blocks are read, from the one holding p up to the one holding the
// stop (a zero stops every scan), so no read leaves the pages of the text;
// bytes of such a block past the text's zero are read but never used.
template <typename StopMask>
__attribute__((no_sanitize("address"))) inline const char *ScanToStop(const char *p, const StopMask &stopMask)
{
	const uintptr_t offset = reinterpret_cast<uintptr_t>(p) & 15u;
	const __m128i *pBlock = reinterpret_cast<const __m128i *>(p - offset);
	unsigned int mask = stopMask(_mm_load_si128(pBlock)) & (0xFFFFu << offset);
	while (mask == 0)
	{
		++pBlock;
		mask = stopMask(_mm_load_si128(pBlock));
	}
	return reinterpret_cast<const char *>(pBlock) + __builtin_ctz(mask);
}

// Past the bytes 0x01 to 0x20.
inline const char *SkipBlanks(const char *p)
{
	if (static_cast<unsigned char>(*p - 1) >= 0x20)
		return p;
	return ScanToStop(p, [](__m128i bytes) {
		const __m128i less = _mm_sub_epi8(bytes, _mm_set1_epi8(1));
		const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(0x1F)), less);
		return static_cast<unsigned int>(~_mm_movemask_epi8(blank)) & 0xFFFFu;
	});
}

// Up to a zero, a double quote, a carriage return, a line feed or a backslash.
inline const char *SkipQuotedPlain(const char *p)
{
	return ScanToStop(p, [](__m128i bytes) {
		__m128i stop = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
		stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
		stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
		stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
		stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
		return static_cast<unsigned int>(_mm_movemask_epi8(stop));
	});
}
#else
inline const char *SkipBlanks(const char *p)
{
	while (static_cast<unsigned char>(*p - 1) < 0x20)
		++p;
	return p;
}

inline const char *SkipQuotedPlain(const char *p)
{
	while (*p != '\0' && *p != '"' && *p != '\r' && *p != '\n' && *p != '\\')
		++p;
	return p;
}
#endif
} // namespace KeyValuesTextScan
