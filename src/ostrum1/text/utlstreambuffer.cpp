/*
 * Reads and writes strings, numbers and raw bytes in one block of memory with separate read and
 * write positions. Writes go through CheckWrite, which grows the memory or, when it belongs to the
 * caller, refuses. Failed bounds checks add overflow flags to m_Error, and later calls ask IsValid
 * before touching the bytes. Text mode changes the format: strings are stored without a terminator
 * and read back as words split at whitespace, and only this mode can be scanned.
 */
#include "ostrum1/text/utlstreambuffer.h"

#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// Longest run of characters handed to the number parsers; no number is longer.
constexpr int MAX_NUMBER_TEXT = 255;
constexpr int PRINTF_SCRATCH_SIZE = 2048;

// Takes an unsigned char because isspace is undefined for negative values other than EOF.
bool IsSpace(unsigned char c)
{
	return isspace(c) != 0;
}

// Copies the source into the destination, cut to maximum - 1 characters and
// terminated; a maximum of 0 means no limit and a negative one stores nothing.
void StoreCut(char *pDest, int maximum, const unsigned char *pSrc, int length)
{
	if (maximum < 0)
		return;
	// With a maximum of 4, "hello" is stored as "hel" and its terminator.
	int stored = maximum == 0 || length < maximum - 1 ? length : maximum - 1;
	if (stored > 0)
		memcpy(pDest, pSrc, static_cast<size_t>(stored));
	pDest[stored] = '\0';
}

void StoreEmpty(char *pDest, int maximum)
{
	if (maximum >= 0)
		pDest[0] = '\0';
}
} // namespace

CUtlStreamBuffer::CUtlStreamBuffer(int growSize, int initSize, bool bText)
	: m_Memory(growSize, initSize), m_Get(0), m_Put(0), m_Error(0), m_Flags(bText ? TEXT_BUFFER : 0)
{
}

CUtlStreamBuffer::CUtlStreamBuffer(void *pBuffer, int size, bool bText)
	: m_Memory(static_cast<unsigned char *>(pBuffer), size), m_Get(0), m_Put(0), m_Error(0),
	  m_Flags(bText ? TEXT_BUFFER : 0)
{
}

void CUtlStreamBuffer::EnsureCapacity(int size)
{
	m_Memory.EnsureCapacity(size);
}

// The result is not range-checked here; the reading and writing methods test it when they use it.
// From the tail the offset counts backwards: size 100 and offset 10 give 90.
int CUtlStreamBuffer::Seek(int position, int origin, int offset, int size)
{
	switch (origin)
	{
	case SEEK_HEAD:
		return offset;
	case SEEK_CURRENT:
		return position + offset;
	case SEEK_TAIL:
		return size - offset;
	default:
		return position;
	}
}

void CUtlStreamBuffer::SeekRead(int origin, int offset)
{
	m_Get = Seek(m_Get, origin, offset, Size());
}

void CUtlStreamBuffer::SeekWrite(int origin, int offset)
{
	m_Put = Seek(m_Put, origin, offset, Size());
}

bool CUtlStreamBuffer::CheckRead(int n)
{
	if (!IsValid())
		return false;
	// A position sought outside the buffer reads nothing.
	if (n < 0 || m_Get < 0 || static_cast<long long>(m_Get) + n > Size())
	{
		m_Error |= GET_OVERFLOW;
		return false;
	}
	return true;
}

bool CUtlStreamBuffer::CheckWrite(int n)
{
	if (!IsValid())
		return false;
	// Summed in 64 bits so that a position near INT_MAX cannot wrap round and pass the test.
	long long needed = static_cast<long long>(m_Put) + n;
	if (n < 0 || m_Put < 0 || needed > INT_MAX)
	{
		m_Error |= PUT_OVERFLOW;
		return false;
	}
	// Memory from the caller can be filled to its last byte; only a write that needs more fails.
	while (Size() < needed)
	{
		if (m_Memory.IsExternallyAllocated())
		{
			m_Error |= PUT_OVERFLOW;
			return false;
		}
		m_Memory.Grow(1);
	}
	return true;
}

bool CUtlStreamBuffer::Read(void *pDest, int n)
{
	// All or nothing: on failure neither the destination nor the read position changes.
	if (!CheckRead(n))
		return false;
	if (n > 0)
		memcpy(pDest, Base() + m_Get, static_cast<size_t>(n));
	m_Get += n;
	return true;
}

void CUtlStreamBuffer::Write(const void *pSrc, int n)
{
	if (!CheckWrite(n))
		return;
	// Base() is fetched only after CheckWrite, because growing can move the memory.
	if (n > 0)
		memcpy(Base() + m_Put, pSrc, static_cast<size_t>(n));
	m_Put += n;
}

void CUtlStreamBuffer::PutString(const char *pString)
{
	if (!pString)
		pString = "";
	int length = static_cast<int>(strlen(pString));
	// "ab" takes 2 bytes in text mode and 3 otherwise; GetString needs that terminator in binary
	// mode.
	Write(pString, IsText() ? length : length + 1);
}

void CUtlStreamBuffer::Printf(const char *pFormat, ...)
{
	va_list args;
	va_start(args, pFormat);
	VaPrintf(pFormat, args);
	va_end(args);
}

void CUtlStreamBuffer::VaPrintf(const char *pFormat, va_list args)
{
	char scratch[PRINTF_SCRATCH_SIZE];
	int length = Q_vsnprintf(scratch, sizeof(scratch), pFormat, args);
	Write(scratch, IsText() ? length : length + 1);
}

void CUtlStreamBuffer::SkipWhitespace()
{
	if (!IsText() || !IsValid() || m_Get < 0)
		return;
	while (m_Get < Size() && IsSpace(Base()[m_Get]))
		++m_Get;
}

void CUtlStreamBuffer::GetString(char *pDest, int maximum)
{
	if (!IsValid())
	{
		StoreEmpty(pDest, maximum);
		return;
	}
	// A position exactly at the end passes here: text mode then gives an empty string without an
	// error, while binary mode finds no terminator and flags one.
	if (m_Get < 0 || m_Get > Size())
	{
		m_Error |= GET_OVERFLOW;
		StoreEmpty(pDest, maximum);
		return;
	}

	if (!IsText())
	{
		const unsigned char *pStart = Base() + m_Get;
		int remaining = Size() - m_Get;
		const void *pZero = remaining > 0 ? memchr(pStart, 0, static_cast<size_t>(remaining)) : nullptr;
		if (!pZero)
		{
			m_Error |= GET_OVERFLOW;
			StoreEmpty(pDest, maximum);
			return;
		}
		int length = static_cast<int>(static_cast<const unsigned char *>(pZero) - pStart);
		StoreCut(pDest, maximum, pStart, length);
		// Moves past the whole string and its terminator even when the copy was cut, so the next
		// read starts at the next item.
		m_Get += length + 1;
		return;
	}

	SkipWhitespace();
	int start = m_Get;
	// The space or zero byte that ends the word stays unread.
	while (m_Get < Size() && Base()[m_Get] != 0 && !IsSpace(Base()[m_Get]))
		++m_Get;
	StoreCut(pDest, maximum, Base() + start, m_Get - start);
}

bool CUtlStreamBuffer::ScanNumber(NumberKind_t kind, void *pTarget)
{
	// The parsers need terminated text, which the buffer's bytes are not: copy
	// the word at the read position into a terminated scratch area first.
	int position = m_Get;
	// A local position is used so that a failed scan leaves m_Get where it was, before the
	// whitespace.
	while (position < Size() && IsSpace(Base()[position]))
		++position;
	char text[MAX_NUMBER_TEXT + 1];
	int length = 0;
	while (length < MAX_NUMBER_TEXT && position + length < Size() && Base()[position + length] != 0 &&
		   !IsSpace(Base()[position + length]))
	{
		text[length] = static_cast<char>(Base()[position + length]);
		++length;
	}
	text[length] = '\0';

	char *pEnd = text;
	switch (kind)
	{
	case NUMBER_DECIMAL:
		*static_cast<int *>(pTarget) = ClampToInt(strtol(text, &pEnd, 10));
		break;
	// Values past the int range saturate, so "ffffffff" gives INT_MAX and not -1.
	case NUMBER_HEX:
		*static_cast<int *>(pTarget) = ClampToInt(strtol(text, &pEnd, 16));
		break;
	case NUMBER_UNSIGNED:
		*static_cast<unsigned int *>(pTarget) = static_cast<unsigned int>(strtoul(text, &pEnd, 10));
		break;
	case NUMBER_FLOAT:
		*static_cast<float *>(pTarget) = DoubleToFloat(strtod(text, &pEnd));
		break;
	}
	// No digits were found; the target has already been set to 0 by then.
	if (pEnd == text)
		return false;
	// Only the parsed characters are consumed: "12abc" gives 12 and leaves "abc" for the next
	// scan.
	m_Get = position + static_cast<int>(pEnd - text);
	return true;
}

int CUtlStreamBuffer::ScanChecked(const char *pFormat, ...)
{
	va_list args;
	va_start(args, pFormat);
	int count = VaScanf(pFormat, args);
	va_end(args);
	return count;
}

int CUtlStreamBuffer::ScanString(char *pDest, int destSize)
{
	if (destSize < 1)
		return 0;
	if (!IsText() || !IsValid())
	{
		pDest[0] = '\0';
		return 0;
	}
	if (m_Get < 0 || m_Get >= Size())
	{
		m_Error |= GET_OVERFLOW;
		pDest[0] = '\0';
		return 0;
	}
	// The word may be empty, as when only whitespace is left, and still counts as one item.
	GetString(pDest, destSize);
	return 1;
}

int CUtlStreamBuffer::VaScanf(const char *pFormat, va_list args)
{
	if (!IsText() || !IsValid() || !pFormat || !*pFormat)
		return 0;

	int count = 0;
	for (const char *p = pFormat; *p; ++p)
	{
		// Tested before every format character, so the cases below may read the byte at m_Get;
		// conversions already made still count.
		if (m_Get < 0 || m_Get >= Size())
		{
			m_Error |= GET_OVERFLOW;
			return count;
		}

		if (*p == ' ')
		{
			SkipWhitespace();
			continue;
		}

		if (*p != '%')
		{
			// A mismatch ends the scan at the differing byte, with the literals matched before it
			// already consumed.
			if (Base()[m_Get] != static_cast<unsigned char>(*p))
				return count;
			++m_Get;
			continue;
		}

		++p;
		switch (*p)
		{
		// Unlike the number conversions, this takes the next byte as it is, whitespace included.
		case 'c':
			*va_arg(args, char *) = static_cast<char>(Base()[m_Get++]);
			break;
		case 'd':
		// Same as %d, with no base prefix: "0x10" gives 0 and leaves "x10" unread.
		case 'i':
			if (!ScanNumber(NUMBER_DECIMAL, va_arg(args, int *)))
				return count;
			break;
		case 'x':
			if (!ScanNumber(NUMBER_HEX, va_arg(args, int *)))
				return count;
			break;
		case 'u':
			if (!ScanNumber(NUMBER_UNSIGNED, va_arg(args, unsigned int *)))
				return count;
			break;
		case 'f':
			if (!ScanNumber(NUMBER_FLOAT, va_arg(args, float *)))
				return count;
			break;
		// Also catches a format ending in '%', where going on would step past the format's
		// terminator.
		default:
			return count;
		}
		++count;
	}
	return count;
}
