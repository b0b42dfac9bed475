// CByteReader: reads values in order from a byte span the reader does not own;
// every read checks what is left and fails, moving nothing, past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CByteReader
{
public:
	CByteReader(const void *pBytes, size_t nBytes) : m_pBytes(static_cast<const uint8_t *>(pBytes)), m_nBytes(nBytes)
	{
	}

	template <typename T> bool Get(T &value)
	{
		return GetBytes(&value, sizeof(T));
	}
	bool GetBytes(void *pOut, size_t n)
	{
		if (n > Left())
			return false;
		if (n == 0)
			return true;
		memcpy(pOut, m_pBytes + m_nPos, n);
		m_nPos += n;
		return true;
	}
	// Moves to the position; false, moving nothing, past the end.
	bool Seek(size_t pos)
	{
		if (pos > m_nBytes)
			return false;
		m_nPos = pos;
		return true;
	}
	size_t Pos() const { return m_nPos; }
	size_t Left() const { return m_nBytes - m_nPos; }
	// The bytes at the position.
	const uint8_t *Here() const { return m_pBytes + m_nPos; }
	bool AtEnd() const { return m_nPos == m_nBytes; }

private:
	const uint8_t *m_pBytes;
	size_t m_nBytes;
	size_t m_nPos = 0;
};
