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
	m_pszPosition = ReadScriptToken(m_pszPosition, m_szToken, TOKEN_SIZE, nullptr, &TextTokenReaderBreaks());
	return m_pszPosition != nullptr;
}

bool CTextTokenReader::HasTokenOnLine() const
{
	if (!m_pszPosition)
		return false;
	const char *p = m_pszPosition;
	while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f')
		++p;
	if (*p == 0 || *p == '\n' || *p == ';' || *p == '#')
		return false;
	return !(p[0] == '/' && p[1] == '/');
}
