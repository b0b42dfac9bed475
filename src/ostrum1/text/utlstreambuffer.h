// CUtlStreamBuffer: a growable byte buffer with separate read and write
// positions, in binary or text mode, that readers and writers of files go through.
#pragma once

#include "ostrum1/containers/utlmemory.h"
#include "ostrum1/text/scanformat.h"

#include <cstdarg>
#include <type_traits>

// Reads are bounded by the allocated size, not by the write position, so a
// reader sizes the buffer to its data (EnsureCapacity) and fills it first. Errors
// are sticky: once set, every read and write is refused.
class CUtlStreamBuffer
{
public:
	enum ErrorFlags_t
	{
		PUT_OVERFLOW = 0x1,
		GET_OVERFLOW = 0x2
	};

	enum BufferFlags_t
	{
		TEXT_BUFFER = 0x1
	};

	enum SeekType_t
	{
		SEEK_HEAD = 0,
		SEEK_CURRENT,
		SEEK_TAIL
	};

	// initSize bytes are allocated at once when not 0.
	explicit CUtlStreamBuffer(int growSize = 0, int initSize = 0, bool bText = false);
	// Reads and writes the caller's memory, which is never grown or freed.
	CUtlStreamBuffer(void *pBuffer, int size, bool bText = false);

	CUtlStreamBuffer(const CUtlStreamBuffer &) = delete;
	CUtlStreamBuffer &operator=(const CUtlStreamBuffer &) = delete;

	unsigned char *Base() { return m_Memory.Base(); }
	const unsigned char *Base() const { return m_Memory.Base(); }
	int Size() const { return m_Memory.NumAllocated(); }
	int TellRead() const { return m_Get; }
	int TellWrite() const { return m_Put; }
	bool IsValid() const { return m_Error == 0; }
	int GetError() const { return m_Error; }
	bool IsText() const { return (m_Flags & TEXT_BUFFER) != 0; }

	// Reallocates to exactly size bytes when smaller (never the caller's memory).
	void EnsureCapacity(int size);

	// Origin 0 sets the position, 1 moves it, 2 sets it to the size minus offset.
	void SeekRead(int origin, int offset);
	void SeekWrite(int origin, int offset);

	// True when n more bytes can be read; otherwise sets GET_OVERFLOW.
	bool CheckRead(int n);
	// True when n more bytes can be written, growing the memory as needed;
	// with the caller's memory a write that does not fit sets PUT_OVERFLOW.
	bool CheckWrite(int n);

	// Copies n bytes and advances; a read that does not pass CheckRead copies nothing.
	bool Read(void *pDest, int n);
	void Write(const void *pSrc, int n);

	// Fixed-width values in the machine's byte order.
	template <class T> void Put(const T &value) { Write(&value, sizeof(T)); }
	template <class T> bool Get(T &value) { return Read(&value, sizeof(T)); }

	// The text's characters, and in binary mode its terminating zero.
	void PutString(const char *pString);
	void Printf(const char *pFormat, ...) __attribute__((format(printf, 2, 3)));
	void VaPrintf(const char *pFormat, va_list args);

	void SkipWhitespace();

	// Binary mode reads a zero-terminated string, text mode a word between blanks.
	// At most maximum - 1 characters are stored and terminated, and the rest of the
	// string or word is passed over; a maximum of 0 means no limit (the destination
	// must hold whatever the buffer holds), a negative one stores nothing.
	void GetString(char *pDest, int maximum);
	template <int N> void GetString(char (&dest)[N]) { GetString(dest, N); }

	// Text-mode scanning: ' ' skips white space, %c %d %i %x %u %f convert into
	// char, int, int, int, unsigned int and float. Any other character must match
	// the next byte. Returns the number of completed conversions. The format is
	// checked against the arguments where the call is written; words are read with
	// ScanString, which knows the size of its destination.
	template <class... Args> int Scanf(std::type_identity_t<CScanFormat<Args...>> format, Args *...args)
	{
		return ScanChecked(format.Get(), args...);
	}
	// The same without the check: a conversion it does not know, %s among them,
	// ends the scan.
	int VaScanf(const char *pFormat, va_list args);
	// One word of a text-mode buffer into a destination of destSize bytes (at least
	// one), as GetString reads it; 1 when a word was read, 0 at the end of the
	// buffer (which sets GET_OVERFLOW as Scanf does), in binary mode or in error.
	int ScanString(char *pDest, int destSize);
	template <int N> int ScanString(char (&dest)[N]) { return ScanString(dest, N); }

private:
	enum NumberKind_t
	{
		NUMBER_DECIMAL,
		NUMBER_HEX,
		NUMBER_UNSIGNED,
		NUMBER_FLOAT
	};

	int ScanChecked(const char *pFormat, ...);
	// Parses one number at the read position into *pTarget; false when nothing was consumed.
	bool ScanNumber(NumberKind_t kind, void *pTarget);
	static int Seek(int position, int origin, int offset, int size);

	CUtlMemory<unsigned char> m_Memory;
	int m_Get;
	int m_Put;
	unsigned char m_Error;
	unsigned char m_Flags;
};
