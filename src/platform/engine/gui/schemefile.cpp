#include "engine/gui/schemefile.h"

#include "qstdlib/strtools.h"

#include <cstdio>

namespace schemefiletext
{
bool IsSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes that end a bare word.
bool EndsWord(char c)
{
	return IsSpace(c) || c == '"' || c == '{' || c == '}';
}

// Control bytes have no place in a scheme file (tabs and line ends aside).
bool IsControl(char c)
{
	return static_cast<unsigned char>(c) < 0x20 && !IsSpace(c);
}

std::string ByteText(char c)
{
	char text[8];
	std::snprintf(text, sizeof(text), "0x%02x", static_cast<unsigned char>(c));
	return text;
}
} // namespace schemefiletext

const SchemeFileKey_t *SchemeFileKey_t::FindChild(std::string_view name) const
{
	for (const SchemeFileKey_t &child : m_Children)
	{
		if (child.m_strName.size() == name.size() &&
			Q_strnicmp(child.m_strName.c_str(), name.data(), static_cast<int>(name.size())) == 0)
			return &child;
	}
	return nullptr;
}

bool CSchemeFileReader::Fail(int nLine, std::string reason)
{
	if (m_nErrorLine == 0)
	{
		m_nErrorLine = nLine;
		m_strError = std::move(reason);
	}
	return false;
}

void CSchemeFileReader::SkipSpaceAndComments()
{
	while (m_nPos < m_Text.size())
	{
		const char c = m_Text[m_nPos];
		if (c == '\n')
			++m_nLine;
		if (schemefiletext::IsSpace(c))
			++m_nPos;
		else if (c == '/' && m_nPos + 1 < m_Text.size() && m_Text[m_nPos + 1] == '/')
		{
			while (m_nPos < m_Text.size() && m_Text[m_nPos] != '\n')
				++m_nPos;
		}
		else
			return;
	}
}

void CSchemeFileReader::SkipCondition()
{
	size_t nPos = m_nPos;
	while (nPos < m_Text.size() && (m_Text[nPos] == ' ' || m_Text[nPos] == '\t'))
		++nPos;
	if (nPos >= m_Text.size() || m_Text[nPos] != '[')
		return;
	const size_t nClose = m_Text.find_first_of("]\n", nPos);
	if (nClose == std::string_view::npos || m_Text[nClose] != ']')
		return;
	m_nPos = nClose + 1;
}

CSchemeFileReader::TokenKind_t CSchemeFileReader::NextToken(std::string &word)
{
	word.clear();
	SkipSpaceAndComments();
	m_nTokenLine = m_nLine;
	if (m_nPos >= m_Text.size())
		return TOKEN_END;
	const char c = m_Text[m_nPos];
	if (c == '{' || c == '}')
	{
		++m_nPos;
		return c == '{' ? TOKEN_OPEN : TOKEN_CLOSE;
	}
	if (c == '"')
	{
		for (++m_nPos; m_nPos < m_Text.size() && m_Text[m_nPos] != '"'; ++m_nPos)
		{
			const char inside = m_Text[m_nPos];
			if (inside == '\n')
			{
				Fail(m_nTokenLine, "a quoted text is not closed on its line");
				return TOKEN_BAD;
			}
			if (schemefiletext::IsControl(inside))
			{
				Fail(m_nLine, "byte " + schemefiletext::ByteText(inside) + " inside a quoted text");
				return TOKEN_BAD;
			}
			if (word.size() >= MAX_TEXT_BYTES)
			{
				Fail(m_nTokenLine, "a text is longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes");
				return TOKEN_BAD;
			}
			word += inside;
		}
		if (m_nPos >= m_Text.size())
		{
			Fail(m_nTokenLine, "a quoted text is not closed");
			return TOKEN_BAD;
		}
		++m_nPos;
		return TOKEN_WORD;
	}
	for (; m_nPos < m_Text.size() && !schemefiletext::EndsWord(m_Text[m_nPos]); ++m_nPos)
	{
		if (schemefiletext::IsControl(m_Text[m_nPos]))
		{
			Fail(m_nLine, "byte " + schemefiletext::ByteText(m_Text[m_nPos]) + " outside a quoted text");
			return TOKEN_BAD;
		}
		if (word.size() >= MAX_TEXT_BYTES)
		{
			Fail(m_nTokenLine, "a word is longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes");
			return TOKEN_BAD;
		}
		word += m_Text[m_nPos];
	}
	return TOKEN_WORD;
}

bool CSchemeFileReader::ReadKeys(SchemeFileKey_t &block, int nDepth)
{
	const int nOpenLine = m_nTokenLine;
	std::string word;
	for (;;)
	{
		switch (NextToken(word))
		{
		case TOKEN_CLOSE:
			if (nDepth == 0)
				return Fail(m_nTokenLine, "a '}' closes no block");
			return true;
		case TOKEN_END:
			if (nDepth == 0)
				return true;
			return Fail(m_nLine, "the block opened on line " + std::to_string(nOpenLine) + " is not closed");
		case TOKEN_OPEN:
			return Fail(m_nTokenLine, "a block has no name");
		case TOKEN_BAD:
			return false;
		case TOKEN_WORD:
			break;
		}
		if (++m_nKeys > MAX_KEYS)
			return Fail(m_nTokenLine, "more than " + std::to_string(MAX_KEYS) + " keys");
		SchemeFileKey_t key;
		key.m_strName = std::move(word);
		key.m_nLine = m_nTokenLine;
		SkipCondition();
		std::string value;
		switch (NextToken(value))
		{
		case TOKEN_WORD:
			key.m_strValue = std::move(value);
			SkipCondition();
			block.m_Children.push_back(std::move(key));
			break;
		case TOKEN_OPEN:
		{
			key.m_bBlock = true;
			if (nDepth + 1 >= MAX_DEPTH)
				return Fail(m_nTokenLine, "blocks nest deeper than " + std::to_string(MAX_DEPTH));
			const bool bRead = ReadKeys(key, nDepth + 1);
			// What a broken block held before its fault is kept.
			block.m_Children.push_back(std::move(key));
			if (!bRead)
				return false;
			break;
		}
		case TOKEN_BAD:
			return false;
		case TOKEN_END:
		case TOKEN_CLOSE:
			return Fail(key.m_nLine, "key \"" + key.m_strName + "\" has no value");
		}
	}
}

bool CSchemeFileReader::Read(std::string_view text, SchemeFileKey_t &root)
{
	m_Text = text;
	m_nPos = 0;
	m_nLine = 1;
	m_nTokenLine = 1;
	m_nKeys = 0;
	m_nErrorLine = 0;
	m_strError.clear();
	root = SchemeFileKey_t();
	root.m_bBlock = true;
	root.m_nLine = 1;
	return ReadKeys(root, 0);
}
