/*
 * Turns key-value text into a tree in one pass: ReadKeys pulls words and braces from NextToken and
 * calls itself for a nested block. The read position, the line, the key count and the first fault
 * are shared by these methods, so Start must come before each new text. A fault travels up as
 * TOKEN_BAD or false, while the tree keeps what was already added. The text is viewed, not copied,
 * so its characters must outlive the reading.
 */
#include "engine/services/keytextreader.h"

#include "qstdlib/strtools.h"

#include <cstdio>
#include <utility>

namespace keytextchars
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

// Control bytes have no place in a key-value text (tabs and line ends aside).
bool IsControl(char c)
{
	// Where char is signed, a byte from 0x80 up is negative; without the cast it would count as a
	// control byte and UTF-8 text would be refused.
	return static_cast<unsigned char>(c) < 0x20 && !IsSpace(c);
}

std::string ByteText(char c)
{
	char text[8];
	std::snprintf(text, sizeof(text), "0x%02x", static_cast<unsigned char>(c));
	return text;
}
} // namespace keytextchars

const KeyTextNode_t *KeyTextNode_t::FindChild(std::string_view name) const
{
	for (const KeyTextNode_t &child : m_Children)
	{
		// The sizes are compared first because a comparison limited to the length of name would
		// also accept a longer key that merely begins with it.
		if (child.m_strName.size() == name.size() &&
			Q_strnicmp(child.m_strName.c_str(), name.data(), static_cast<int>(name.size())) == 0)
			return &child;
	}
	return nullptr;
}

void CKeyTextReader::Start(std::string_view text)
{
	m_Text = text;
	m_nPos = 0;
	m_nLine = 1;
	m_nTokenLine = 1;
	m_nKeys = 0;
	m_nErrorLine = 0;
	m_strError.clear();
}

bool CKeyTextReader::Fail(int nLine, std::string reason)
{
	// Lines count from 1, so 0 means that no fault is recorded yet; a later fault does not replace
	// the first.
	if (m_nErrorLine == 0)
	{
		m_nErrorLine = nLine;
		m_strError = std::move(reason);
	}
	return false;
}

CKeyTextReader::TokenKind_t CKeyTextReader::BadToken(int nLine, std::string reason)
{
	Fail(nLine, std::move(reason));
	return TOKEN_BAD;
}

void CKeyTextReader::SkipSpaceAndComments()
{
	while (m_nPos < m_Text.size())
	{
		const char c = m_Text[m_nPos];
		if (c == '\n')
			++m_nLine;
		if (keytextchars::IsSpace(c))
			++m_nPos;
		else if (c == '/' && m_nPos + 1 < m_Text.size() && m_Text[m_nPos + 1] == '/')
		{
			// Stops on the line end, not past it, so that the next round counts the line.
			while (m_nPos < m_Text.size() && m_Text[m_nPos] != '\n')
				++m_nPos;
		}
		else
			return;
	}
}

void CKeyTextReader::SkipCondition()
{
	// Looks ahead with its own position: when no condition closes on this line, nothing is
	// consumed and NextToken reads the '[' as part of a word.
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

CKeyTextReader::TokenKind_t CKeyTextReader::NextToken(std::string &word)
{
	word.clear();
	SkipSpaceAndComments();
	m_nTokenLine = m_nLine;
	if (m_nPos >= m_Text.size())
		return TOKEN_END;
	const size_t nMaxBytes = m_Rules.m_nMaxTextBytes;
	const char c = m_Text[m_nPos];
	if (c == '{' || c == '}')
	{
		++m_nPos;
		return c == '{' ? TOKEN_OPEN : TOKEN_CLOSE;
	}
	if (c == '"')
	{
		// A backslash is an ordinary character here, so a quoted text cannot contain a quote.
		for (++m_nPos; m_nPos < m_Text.size() && m_Text[m_nPos] != '"'; ++m_nPos)
		{
			const char inside = m_Text[m_nPos];
			if (inside == '\n')
				return BadToken(m_nTokenLine, "a quoted text is not closed on its line");
			if (keytextchars::IsControl(inside))
				return BadToken(m_nLine, "byte " + keytextchars::ByteText(inside) + " inside a quoted text");
			// Tested before the byte is added: with a limit of 4, "abcd" passes and "abcde" fails
			// at the 'e'.
			if (nMaxBytes != 0 && word.size() >= nMaxBytes)
				return BadToken(m_nTokenLine, "a text is longer than " + std::to_string(nMaxBytes) + " bytes");
			word += inside;
		}
		if (m_nPos >= m_Text.size())
			return BadToken(m_nTokenLine, "a quoted text is not closed");
		++m_nPos;
		return TOKEN_WORD;
	}
	// A plain bare word stops before the space, quote or brace that ends it and leaves that for
	// the next token. "//" inside a word does not start a comment, so a//b is one word.
	const bool bBracketed = m_Rules.m_bBracketWords && c == '[';
	for (; m_nPos < m_Text.size() && m_Text[m_nPos] != '\n' && (bBracketed || !keytextchars::EndsWord(m_Text[m_nPos]));
		 ++m_nPos)
	{
		if (bBracketed && m_Text[m_nPos] == ']')
		{
			word += m_Text[m_nPos++];
			return TOKEN_WORD;
		}
		if (keytextchars::IsControl(m_Text[m_nPos]))
			return BadToken(m_nLine, "byte " + keytextchars::ByteText(m_Text[m_nPos]) + " outside a quoted text");
		if (nMaxBytes != 0 && word.size() >= nMaxBytes)
			return BadToken(m_nTokenLine, "a word is longer than " + std::to_string(nMaxBytes) + " bytes");
		word += m_Text[m_nPos];
	}
	return TOKEN_WORD;
}

bool CKeyTextReader::ReadBlock(KeyTextNode_t &block, int nDepth)
{
	return ReadKeys(block, nDepth, false);
}

bool CKeyTextReader::ReadToEnd(KeyTextNode_t &root)
{
	return ReadKeys(root, 0, true);
}

bool CKeyTextReader::ReadKeys(KeyTextNode_t &block, int nDepth, bool bToEnd)
{
	// For a nested block the newest token is still its '{', so this is the line to name if the
	// block is never closed.
	const int nOpenLine = m_nTokenLine;
	std::string word;
	for (;;)
	{
		switch (NextToken(word))
		{
		case TOKEN_CLOSE:
			if (bToEnd)
				return Fail(m_nTokenLine, "a '}' closes no block");
			return true;
		case TOKEN_END:
			if (bToEnd)
				return true;
			return Fail(m_nLine, "the block opened on line " + std::to_string(nOpenLine) + " is not closed");
		case TOKEN_OPEN:
			return Fail(m_nTokenLine, "a block has no name");
		case TOKEN_BAD:
			return false;
		case TOKEN_WORD:
			break;
		}
		// Counts keys of every depth since Start, blocks included, not just those of this block.
		++m_nKeys;
		if (m_Rules.m_nMaxKeys > 0 && m_nKeys > m_Rules.m_nMaxKeys)
			return Fail(m_nTokenLine, "more than " + std::to_string(m_Rules.m_nMaxKeys) + " keys");
		KeyTextNode_t key;
		key.m_strName = std::move(word);
		key.m_nLine = m_nTokenLine;
		// Has to run before the next token is read, or the condition would be taken for the key's
		// value.
		if (m_Rules.m_bSkipConditions)
			SkipCondition();
		std::string value;
		switch (NextToken(value))
		{
		case TOKEN_WORD:
			key.m_strValue = std::move(value);
			if (m_Rules.m_bSkipConditions)
				SkipCondition();
			block.m_Children.push_back(std::move(key));
			break;
		case TOKEN_OPEN:
		{
			key.m_bBlock = true;
			// The root has depth 0, so with a limit of 16 the deepest block accepted has depth 15.
			// This also bounds the recursion.
			if (nDepth + 1 >= m_Rules.m_nMaxDepth)
				return Fail(m_nTokenLine, "blocks nest deeper than " + std::to_string(m_Rules.m_nMaxDepth));
			const bool bRead = ReadKeys(key, nDepth + 1, false);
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
