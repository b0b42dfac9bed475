#include "engine/services/material/materialfile.h"

#include <cstdio>

namespace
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

// Control bytes have no place in a material file (tabs and line ends aside).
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
} // namespace

bool CMaterialFileReader::Fail(int nLine, std::string reason)
{
	if (m_nErrorLine == 0)
	{
		m_nErrorLine = nLine;
		m_strError = std::move(reason);
	}
	return false;
}

CMaterialFileReader::TokenKind_t CMaterialFileReader::BadToken(int nLine, std::string reason)
{
	Fail(nLine, std::move(reason));
	return TOKEN_BAD;
}

void CMaterialFileReader::SkipSpaceAndComments()
{
	while (m_nPos < m_Text.size())
	{
		const char c = m_Text[m_nPos];
		if (c == '\n')
			++m_nLine;
		if (IsSpace(c))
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

CMaterialFileReader::TokenKind_t CMaterialFileReader::NextToken(std::string &word)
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
				return BadToken(m_nTokenLine, "a quoted text is not closed on its line");
			if (IsControl(inside))
				return BadToken(m_nLine, "byte " + ByteText(inside) + " inside a quoted text");
			word += inside;
		}
		if (m_nPos >= m_Text.size())
			return BadToken(m_nTokenLine, "a quoted text is not closed");
		++m_nPos;
		return TOKEN_WORD;
	}
	// A bare vector ("[1 1 0.5]") is one word up to its ']' on the line.
	const bool bVector = c == '[';
	for (; m_nPos < m_Text.size() && m_Text[m_nPos] != '\n' && (bVector || !EndsWord(m_Text[m_nPos])); ++m_nPos)
	{
		if (bVector && m_Text[m_nPos] == ']')
		{
			word += m_Text[m_nPos++];
			return TOKEN_WORD;
		}
		if (IsControl(m_Text[m_nPos]))
			return BadToken(m_nLine, "byte " + ByteText(m_Text[m_nPos]) + " outside a quoted text");
		word += m_Text[m_nPos];
	}
	return TOKEN_WORD;
}

bool CMaterialFileReader::ReadBlock(MaterialFileNode_t &block, int nDepth)
{
	const int nOpenLine = m_nTokenLine;
	std::string word;
	for (;;)
	{
		switch (NextToken(word))
		{
		case TOKEN_CLOSE:
			return true;
		case TOKEN_END:
			return Fail(m_nLine, "the block opened on line " + std::to_string(nOpenLine) + " is not closed");
		case TOKEN_OPEN:
			return Fail(m_nTokenLine, "a block has no name");
		case TOKEN_BAD:
			return false;
		case TOKEN_WORD:
			break;
		}
		MaterialFileNode_t key;
		key.m_strName = std::move(word);
		key.m_nLine = m_nTokenLine;
		std::string value;
		switch (NextToken(value))
		{
		case TOKEN_WORD:
			key.m_strValue = std::move(value);
			break;
		case TOKEN_OPEN:
			if (nDepth + 1 >= MAX_DEPTH)
				return Fail(m_nTokenLine, "blocks nest deeper than " + std::to_string(MAX_DEPTH));
			key.m_bBlock = true;
			if (!ReadBlock(key, nDepth + 1))
				return false;
			break;
		case TOKEN_BAD:
			return false;
		case TOKEN_END:
		case TOKEN_CLOSE:
			return Fail(key.m_nLine, "key \"" + key.m_strName + "\" has no value");
		}
		block.m_Children.push_back(std::move(key));
	}
}

bool CMaterialFileReader::Read(std::string_view text, MaterialFileNode_t &root)
{
	m_Text = text;
	m_nPos = 0;
	m_nLine = 1;
	m_nErrorLine = 0;
	m_strError.clear();
	root = MaterialFileNode_t();
	root.m_bBlock = true;
	std::string word;
	const TokenKind_t eName = NextToken(root.m_strName);
	if (eName == TOKEN_BAD)
		return false;
	if (eName != TOKEN_WORD || root.m_strName.empty())
		return Fail(m_nTokenLine, "no shader name");
	root.m_nLine = m_nTokenLine;
	const TokenKind_t eOpen = NextToken(word);
	if (eOpen == TOKEN_BAD)
		return false;
	if (eOpen != TOKEN_OPEN)
		return Fail(m_nTokenLine, "the shader name is not followed by a block");
	if (!ReadBlock(root, 0))
		return false;
	const TokenKind_t eAfter = NextToken(word);
	if (eAfter == TOKEN_BAD)
		return false;
	if (eAfter != TOKEN_END)
		return Fail(m_nTokenLine, "text after the shader block");
	return true;
}
