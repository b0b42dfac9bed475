// Reading level entity text: the token rule and CEntityMapData, a reader over
// the key/value pairs of one entity block.
#pragma once

// Token buffers hold 2047 characters and the terminator.
constexpr int MAPKEY_MAXLENGTH = 2048;

// Reads the next token into the buffer; null when the text has ended. Longer
// tokens are cut to the buffer and *pTruncated is set.
const char *MapEntity_ParseToken(const char *pszData, char (&token)[MAPKEY_MAXLENGTH], bool *pTruncated = nullptr);
// The position after the brace closing the current block; null when the text ends first.
const char *MapEntity_SkipToEnd(const char *pszData);

class CEntityMapData
{
public:
	// A block of read-only text (pszBlock is the character after its '{').
	explicit CEntityMapData(const char *pszBlock) : m_pszBlock(pszBlock), m_pszCurrent(pszBlock) {}
	// A block inside a writable buffer of the given capacity, for SetValue.
	CEntityMapData(char *pszBlock, int capacity)
		: m_pszBlock(pszBlock), m_pszCurrent(pszBlock), m_pszWritable(pszBlock), m_nCapacity(capacity)
	{
	}

	bool GetFirstKey(char (&key)[MAPKEY_MAXLENGTH], char (&value)[MAPKEY_MAXLENGTH]);
	// False at the block's closing brace, at a key without a value and at the end of the text.
	bool GetNextKey(char (&key)[MAPKEY_MAXLENGTH], char (&value)[MAPKEY_MAXLENGTH]);
	// The value of the first pair with exactly this key.
	bool ExtractValue(const char *pszKey, char (&value)[MAPKEY_MAXLENGTH]) const;
	// Replaces the value of the occurrence-th pair with this key in the writable
	// buffer; false when there is no such pair or the new text does not fit.
	bool SetValue(const char *pszKey, const char *pszNewValue, int occurrence = 0);
	const char *CurrentBufferPosition() const { return m_pszCurrent; }
	// Whether a token of the block was longer than its buffer.
	bool HadOverlongToken() const { return m_bOverlongToken; }

private:
	const char *m_pszBlock;
	const char *m_pszCurrent;
	char *m_pszWritable = nullptr;
	int m_nCapacity = 0;
	bool m_bOverlongToken = false;
};
