/*
 * Splits level entity text into tokens, and walks, looks up or rewrites the key/value pairs of one
 * block. The rest builds on MapEntity_ParseToken, which takes a position and returns the one after
 * the token, leaving the text as it was. GetFirstKey and GetNextKey share the cursor m_pszCurrent,
 * while ExtractValue and SetValue scan from the block's start with positions of their own.
 * SetValue edits the buffer in place and shifts the cursor when it lies behind the edit.
 */
#include "game_shared/mapdata/entitymapdata.h"

#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstddef>
#include <cstring>

namespace
{
constexpr int VALUE_WRITE_SIZE = 1024;

bool IsMapWhitespace(char c)
{
	// As signed char, bytes of 0x80 and above are negative and count as whitespace. So does the
	// terminator, which is why the loops test for it first.
	return static_cast<signed char>(c) <= 32;
}

bool IsBreakCharacter(char c)
{
	return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'';
}

void TrimTrailingSpaces(char *pszText)
{
	size_t length = strlen(pszText);
	while (length > 0 && pszText[length - 1] == ' ')
		pszText[--length] = '\0';
}
} // namespace

const char *MapEntity_ParseToken(const char *pszData, char (&token)[MAPKEY_MAXLENGTH], bool *pTruncated)
{
	token[0] = '\0';
	if (!pszData)
		return nullptr;
	for (;;)
	{
		while (*pszData && IsMapWhitespace(*pszData))
			++pszData;
		if (!*pszData)
			return nullptr;
		// A comment is recognised only where a token would start; in an unquoted a//b the slashes
		// stay part of the token.
		if (pszData[0] == '/' && pszData[1] == '/')
		{
			while (*pszData && *pszData != '\n')
				++pszData;
			continue;
		}
		break;
	}

	int length = 0;
	// Characters that do not fit are still consumed, so the returned position lies after the whole
	// token. The flag is only ever set here, so the caller must clear it beforehand.
	auto append = [&](char c) {
		if (length < MAPKEY_MAXLENGTH - 1)
			token[length++] = c;
		else if (pTruncated)
			*pTruncated = true;
	};
	// Quoted text has no escapes and may be empty: "" gives an empty token with a non-null
	// position.
	if (*pszData == '"')
	{
		++pszData;
		while (*pszData && *pszData != '"')
			append(*pszData++);
		if (*pszData == '"')
			++pszData;
	}
	else if (IsBreakCharacter(*pszData))
	{
		append(*pszData++);
	}
	else
	{
		while (*pszData && !IsMapWhitespace(*pszData) && !IsBreakCharacter(*pszData))
			append(*pszData++);
	}
	token[length] = '\0';
	return pszData;
}

const char *MapEntity_SkipToEnd(const char *pszData)
{
	char token[MAPKEY_MAXLENGTH];
	int depth = 0;
	while ((pszData = MapEntity_ParseToken(pszData, token)) != nullptr)
	{
		// Depth 0 is the block the caller is already in. In "{ } }" the first closing brace takes
		// depth from 1 to 0, and the second finds 0 and ends the search.
		if (strcmp(token, "{") == 0)
			++depth;
		else if (strcmp(token, "}") == 0 && depth-- == 0)
			return pszData;
	}
	return nullptr;
}

bool CEntityMapData::GetFirstKey(char (&key)[MAPKEY_MAXLENGTH], char (&value)[MAPKEY_MAXLENGTH])
{
	m_pszCurrent = m_pszBlock;
	return GetNextKey(key, value);
}

bool CEntityMapData::GetNextKey(char (&key)[MAPKEY_MAXLENGTH], char (&value)[MAPKEY_MAXLENGTH])
{
	bool truncated = false;
	const char *pszBefore = m_pszCurrent;
	const char *pszAfterKey = MapEntity_ParseToken(m_pszCurrent, key, &truncated);
	if (!pszAfterKey)
	{
		Warning("CEntityMapData::GetNextKey: EOF without closing brace\n");
		return false;
	}
	if (key[0] == '}')
	{
		// The cursor stays before the brace, so further calls return false again.
		m_pszCurrent = pszBefore;
		return false;
	}
	TrimTrailingSpaces(key);
	const char *pszAfterValue = MapEntity_ParseToken(pszAfterKey, value, &truncated);
	m_bOverlongToken = m_bOverlongToken || truncated;
	if (!pszAfterValue)
	{
		m_pszCurrent = pszAfterKey;
		Warning("CEntityMapData::GetNextKey: EOF without closing brace\n");
		return false;
	}
	if (value[0] == '}')
	{
		// Only the key is consumed, so the next call meets the brace and ends without a warning.
		m_pszCurrent = pszAfterKey;
		Warning("CEntityMapData::GetNextKey: closing brace without data\n");
		return false;
	}
	m_pszCurrent = pszAfterValue;
	return true;
}

bool CEntityMapData::ExtractValue(const char *pszKey, char (&value)[MAPKEY_MAXLENGTH]) const
{
	char key[MAPKEY_MAXLENGTH];
	const char *pszPos = m_pszBlock;
	while ((pszPos = MapEntity_ParseToken(pszPos, key)) != nullptr && key[0] != '}')
	{
		TrimTrailingSpaces(key);
		pszPos = MapEntity_ParseToken(pszPos, value);
		if (!pszPos || value[0] == '}')
			break;
		if (strcmp(key, pszKey) == 0)
			return true;
	}
	// The scan leaves values of other keys in the buffer; they must not pass for a result.
	value[0] = '\0';
	return false;
}

bool CEntityMapData::SetValue(const char *pszKey, const char *pszNewValue, int occurrence)
{
	if (!m_pszWritable)
		return false;
	char key[MAPKEY_MAXLENGTH];
	char value[MAPKEY_MAXLENGTH];
	char *pszPos = m_pszWritable;
	for (;;)
	{
		const char *pszAfterKey = MapEntity_ParseToken(pszPos, key);
		if (!pszAfterKey || key[0] == '}')
			return false;
		TrimTrailingSpaces(key);
		const char *pszValueStart = pszAfterKey;
		while (*pszValueStart && IsMapWhitespace(*pszValueStart))
			++pszValueStart;
		const char *pszAfterValue = MapEntity_ParseToken(pszAfterKey, value);
		if (!pszAfterValue || value[0] == '}')
			return false;
		// The count drops only on a matching key: with occurrence 1 the first match is passed over
		// and the second replaced.
		if (strcmp(key, pszKey) != 0 || occurrence-- > 0)
		{
			pszPos = const_cast<char *>(pszAfterValue);
			continue;
		}

		char newValue[VALUE_WRITE_SIZE];
		if (pszNewValue[0] == '"')
			Q_strncpy(newValue, pszNewValue, sizeof(newValue));
		else
			Q_snprintf(newValue, sizeof(newValue), "\"%s\"", pszNewValue);
		size_t oldLength = static_cast<size_t>(pszAfterValue - pszValueStart);
		size_t newLength = strlen(newValue);
		size_t textLength = strlen(m_pszWritable);
		// With 20 characters of text, replacing "10" (4 with quotes) by "200" (5) needs 20 - 4 + 5
		// + 1 = 22 bytes, terminator included.
		if (textLength - oldLength + newLength + 1 > static_cast<size_t>(m_nCapacity))
		{
			Warning("CEntityMapData::SetValue: no room for \"%s\" \"%s\"\n", pszKey, newValue);
			return false;
		}
		char *pszValue = const_cast<char *>(pszValueStart);
		char *pszRest = const_cast<char *>(pszAfterValue);
		size_t restLength = strlen(pszRest) + 1;
		// The tail moves first, or a longer value would overwrite its start; the ranges may
		// overlap, hence memmove.
		memmove(pszValue + newLength, pszRest, restLength);
		memcpy(pszValue, newValue, newLength);
		if (m_pszCurrent > pszValue)
			m_pszCurrent += static_cast<ptrdiff_t>(newLength) - static_cast<ptrdiff_t>(oldLength);
		return true;
	}
}
