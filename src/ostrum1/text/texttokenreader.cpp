#include "ostrum1/text/texttokenreader.h"

#include "ostrum1/text/tokenizer.h"

namespace
{
// The script breaks and the double quote, so that a quote ends a word and
// starts a quoted token: no token then holds a quote.
const characterset_t &TextTokenReaderBreaks()
{
	static const characterset_t s_Set = [] {
		characterset_t set;
		BuildCharacterSet(&set, "{}()'\"");
		return set;
	}();
	return s_Set;
}
} // namespace

const char *ReadTextToken(const char *pszText, char *pszToken, int tokenSize)
{
	return ReadScriptToken(pszText, pszToken, tokenSize, nullptr, &TextTokenReaderBreaks());
}

bool TextHasTokenOnLine(const char *pszPosition)
{
	const char *p = pszPosition;
	if (!p)
		return false;
	for (;;)
	{
		while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f')
			++p;
		if (p[0] != '/' || p[1] != '*')
			break;
		// Only the rest of the line is searched for the comment's end.
		p += 2;
		while (*p && *p != '\n' && !(p[0] == '*' && p[1] == '/'))
			++p;
		if (*p != '*')
			return false;
		p += 2;
	}
	if (*p == 0 || *p == '\n' || *p == ';' || *p == '#')
		return false;
	return !(p[0] == '/' && p[1] == '/');
}

CTextTokenReader::CTextTokenReader(const char *pszText) : m_pszPosition(pszText), m_szToken{}
{
}

void CTextTokenReader::SetText(const char *pszText)
{
	m_pszPosition = pszText;
	m_szToken[0] = 0;
}

bool CTextTokenReader::Next()
{
	m_pszPosition = ReadTextToken(m_pszPosition, m_szToken, TOKEN_SIZE);
	return m_pszPosition != nullptr;
}
