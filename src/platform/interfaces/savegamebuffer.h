// SaveGameBuffer_t: the part of a save-data record that the engine stores in a
// save file and fills again on load: the byte buffer, the position in it, the
// name-token table, and whether a write could not be encoded.
#pragma once

struct SaveGameBuffer_t
{
	char *m_pBaseData;
	char *m_pCurrentData;
	int m_nUsedBytes;
	int m_nBufferSize;
	int m_nTokenCount;
	const char **m_pTokens;
	// Set when a record or block outgrew its 16-bit size, the token table was
	// full or the buffer ran out: the data is not a whole save and must not be kept.
	bool m_bWriteFailed;
};
