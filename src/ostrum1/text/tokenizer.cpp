#include "ostrum1/text/tokenizer.h"

#include <cstring>

namespace
{
// Blanks are the control bytes, the space and every byte from 0x80 up.
bool IsBlank(unsigned char c)
{
	return c <= 0x20 || c >= 0x80;
}

// Collects a token's characters, keeping what fits in the buffer.
class CTokenCopy
{
public:
	CTokenCopy(char *pszToken, int tokenSize) : m_pszToken(pszToken), m_nRoom(tokenSize - 1), m_nLength(0)
	{
		Terminate();
	}

	void Add(char c)
	{
		if (m_nLength < m_nRoom)
		{
			m_pszToken[m_nLength++] = c;
			Terminate();
		}
	}

private:
	void Terminate()
	{
		if (m_nRoom >= 0)
			m_pszToken[m_nLength] = 0;
	}

	char *m_pszToken;
	int m_nRoom;
	int m_nLength;
};

// The first position at or after p that is not blank or inside a comment, or
// null at the end of the text.
const char *SkipBlanksAndComments(const char *p)
{
	for (;;)
	{
		while (*p && IsBlank(static_cast<unsigned char>(*p)))
			++p;
		if (!*p)
			return nullptr;
		if (p[0] == '/' && p[1] == '/')
		{
			while (*p && *p != '\n')
				++p;
		}
		else if (p[0] == '/' && p[1] == '*')
		{
			const char *pEnd = strstr(p + 2, "*/");
			p = pEnd ? pEnd + 2 : p + strlen(p);
		}
		else
		{
			return p;
		}
	}
}
} // namespace

const characterset_t &ScriptBreakSet()
{
	static const characterset_t s_Set = [] {
		characterset_t set;
		BuildCharacterSet(&set, "{}()'");
		return set;
	}();
	return s_Set;
}

const characterset_t &ScriptBreakSetWithColon()
{
	static const characterset_t s_Set = [] {
		characterset_t set;
		BuildCharacterSet(&set, "{}()':");
		return set;
	}();
	return s_Set;
}

const char *ReadScriptToken(const char *pszText, char *pszToken, int tokenSize, bool *pbWasQuoted,
							const characterset_t *pBreaks)
{
	CTokenCopy token(pszToken, tokenSize);
	if (pbWasQuoted)
		*pbWasQuoted = false;
	if (!pszText)
		return nullptr;
	const characterset_t &breaks = pBreaks ? *pBreaks : ScriptBreakSetWithColon();

	const char *p = SkipBlanksAndComments(pszText);
	if (!p)
		return nullptr;

	if (*p == '"')
	{
		if (pbWasQuoted)
			*pbWasQuoted = true;
		for (++p; *p && *p != '"'; ++p)
			token.Add(*p);
		return *p ? p + 1 : p;
	}

	if (InCharacterSet(breaks, static_cast<unsigned char>(*p)))
	{
		token.Add(*p);
		return p + 1;
	}

	for (; !IsBlank(static_cast<unsigned char>(*p)) && !InCharacterSet(breaks, static_cast<unsigned char>(*p)); ++p)
		token.Add(*p);
	return p;
}
