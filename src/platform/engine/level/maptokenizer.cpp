#include "engine/level/maptokenizer.h"

namespace
{
// The game's reader treats every byte whose signed value is 32 or below as white
// space: the control characters, the space and every byte from 0x80 up.
bool IsWhiteSpace(char c)
{
	return static_cast<signed char>(c) <= 32;
}

bool IsBreakCharacter(char c)
{
	return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'';
}
} // namespace

bool CMapTokenizer::Next(MapToken_t &token)
{
	token = MapToken_t();
	if (HasError() || !SkipWhiteSpaceAndComments())
		return false;

	token.m_nLine = m_nLine;
	char c = m_Text[m_nPos];
	if (c == '"')
		return ReadQuoted(token);
	if (IsBreakCharacter(c))
	{
		token.m_Text.assign(1, c);
		++m_nPos;
		return true;
	}
	return ReadPlain(token);
}

bool CMapTokenizer::Peek(MapToken_t &token)
{
	size_t savedPos = m_nPos;
	int savedLine = m_nLine;
	bool found = Next(token);
	if (!HasError())
	{
		m_nPos = savedPos;
		m_nLine = savedLine;
	}
	return found;
}

bool CMapTokenizer::SkipWhiteSpaceAndComments()
{
	while (m_nPos < m_Text.size())
	{
		char c = m_Text[m_nPos];
		if (c == '\0')
			return Fail("the file holds a NUL byte", m_nLine);
		if (c == '/' && m_nPos + 1 < m_Text.size() && m_Text[m_nPos + 1] == '/')
		{
			while (m_nPos < m_Text.size() && m_Text[m_nPos] != '\n')
				++m_nPos;
			continue;
		}
		if (!IsWhiteSpace(c))
			return true;
		if (c == '\n')
			++m_nLine;
		++m_nPos;
	}
	return false;
}

bool CMapTokenizer::ReadQuoted(MapToken_t &token)
{
	token.m_bQuoted = true;
	size_t start = ++m_nPos;
	size_t end = m_Text.find('"', start);
	if (end == std::string_view::npos)
		return Fail("quoted text is not closed before the end of the file", token.m_nLine);

	std::string_view text = m_Text.substr(start, end - start);
	if (text.find('\0') != std::string_view::npos)
		return Fail("the file holds a NUL byte", token.m_nLine);
	if (text.size() > MAX_TOKEN_LENGTH)
		return Fail("quoted text is longer than 2047 characters", token.m_nLine);
	for (char c : text)
		m_nLine += c == '\n' ? 1 : 0;
	token.m_Text.assign(text);
	m_nPos = end + 1;
	return true;
}

bool CMapTokenizer::ReadPlain(MapToken_t &token)
{
	size_t start = m_nPos;
	while (m_nPos < m_Text.size() && !IsWhiteSpace(m_Text[m_nPos]) && !IsBreakCharacter(m_Text[m_nPos]))
	{
		// The game would keep the quote in the word, but no quoted text can hold
		// it: the word could not be handed on.
		if (m_Text[m_nPos] == '"')
			return Fail("a word holds a '\"'; put the whole word in quotes", token.m_nLine);
		++m_nPos;
	}
	if (m_nPos - start > MAX_TOKEN_LENGTH)
		return Fail("a word is longer than 2047 characters", token.m_nLine);
	token.m_Text.assign(m_Text.substr(start, m_nPos - start));
	return true;
}

bool CMapTokenizer::Fail(const std::string &message, int line)
{
	if (m_Error.empty())
	{
		m_Error = message;
		m_nErrorLine = line;
	}
	return false;
}
