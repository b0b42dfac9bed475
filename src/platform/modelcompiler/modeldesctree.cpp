/*
 * Reads the text in one pass by recursive descent: the tokenizer hands out a token at a time, and
 * ReadBlock pairs each key with the value or block after it, so the tree fills depth first. Next()
 * returns false both at the end of the text and on a token fault, which is why callers look at
 * Error() to tell the two apart. On a fault the line and reason go out through the reference
 * arguments, and the root may hold the part read so far.
 */
#include "modeldesctree.h"

#include <cctype>

namespace
{
struct Token_t
{
	std::string m_Text;
	bool m_bQuoted = false;
	int m_nLine = 0;

	// A quoted brace is plain text, so "{" in quotes can serve as a key or a value.
	bool Is(char c) const { return !m_bQuoted && m_Text.size() == 1 && m_Text[0] == c; }
};

// Splits the text into quoted strings, bare words and braces.
class CModelDescTokens
{
public:
	explicit CModelDescTokens(std::string_view text) : m_Text(text) {}

	// False at the end of the text or on a fault (then Error() is not empty).
	bool Next(Token_t &token);
	const std::string &Error() const { return m_Error; }
	int Line() const { return m_nLine; }

private:
	void SkipSpaceAndComments();

	std::string_view m_Text;
	size_t m_nPos = 0;
	int m_nLine = 1;
	std::string m_Error;
};

void CModelDescTokens::SkipSpaceAndComments()
{
	while (m_nPos < m_Text.size())
	{
		const char c = m_Text[m_nPos];
		if (c == '\n')
			++m_nLine;
		if (std::isspace(static_cast<unsigned char>(c)))
			++m_nPos;
		else if (c == '/' && m_nPos + 1 < m_Text.size() && m_Text[m_nPos + 1] == '/')
		{
			// Stops on the newline without taking it, so the outer loop's next turn counts the
			// line.
			while (m_nPos < m_Text.size() && m_Text[m_nPos] != '\n')
				++m_nPos;
		}
		else
			return;
	}
}

bool CModelDescTokens::Next(Token_t &token)
{
	// A fault is final: later calls fail at once, and Line() stays at the place of the fault.
	if (!m_Error.empty())
		return false;
	SkipSpaceAndComments();
	if (m_nPos >= m_Text.size())
		return false;
	token = Token_t{};
	token.m_nLine = m_nLine;
	const char c = m_Text[m_nPos];
	if (c == '{' || c == '}')
	{
		token.m_Text.assign(1, c);
		++m_nPos;
		return true;
	}
	if (c == '"')
	{
		// Looking for a newline as well keeps a quoted text on one line. There are no escapes; a
		// backslash is an ordinary character.
		const size_t nEnd = m_Text.find_first_of("\"\n", m_nPos + 1);
		if (nEnd == std::string_view::npos || m_Text[nEnd] != '"')
		{
			m_Error = "a quoted text is not closed on its line";
			return false;
		}
		token.m_Text.assign(m_Text.substr(m_nPos + 1, nEnd - m_nPos - 1));
		token.m_bQuoted = true;
		m_nPos = nEnd + 1;
		return true;
	}
	const size_t nStart = m_nPos;
	// A brace or quote also ends a word, so "bone{" gives two tokens, while "a//b" stays one word.
	while (m_nPos < m_Text.size() && !std::isspace(static_cast<unsigned char>(m_Text[m_nPos])) &&
		   m_Text[m_nPos] != '{' && m_Text[m_nPos] != '}' && m_Text[m_nPos] != '"')
		++m_nPos;
	token.m_Text.assign(m_Text.substr(nStart, m_nPos - nStart));
	return true;
}

// The outer block has depth 0, so eight levels inside it pass and a ninth fails, which bounds the
// recursion.
constexpr int MAX_DEPTH = 8;

bool Fail(int nLine, const std::string &reason, int &nErrorLine, std::string &error)
{
	nErrorLine = nLine;
	error = reason;
	return false;
}

bool ReadBlock(CModelDescTokens &tokens, ModelDescNode_t &block, int nDepth, int &nErrorLine, std::string &error)
{
	if (nDepth > MAX_DEPTH)
		return Fail(block.m_nLine, "blocks nested too deeply", nErrorLine, error);
	Token_t key;
	for (;;)
	{
		if (!tokens.Next(key))
			return Fail(tokens.Error().empty() ? block.m_nLine : tokens.Line(),
						tokens.Error().empty() ? "the block opened here has no closing '}'" : tokens.Error(), nErrorLine,
						error);
		if (key.Is('}'))
			return true;
		if (key.Is('{'))
			return Fail(key.m_nLine, "a block without a key", nErrorLine, error);
		ModelDescNode_t node;
		node.m_Key = key.m_Text;
		node.m_nLine = key.m_nLine;
		Token_t value;
		if (!tokens.Next(value) || value.Is('}'))
			return Fail(tokens.Error().empty() ? key.m_nLine : tokens.Line(),
						tokens.Error().empty() ? "the key \"" + key.m_Text + "\" has no value" : tokens.Error(),
						nErrorLine, error);
		if (value.Is('{'))
		{
			node.m_bBlock = true;
			if (!ReadBlock(tokens, node, nDepth + 1, nErrorLine, error))
				return false;
		}
		else
			node.m_Value = value.m_Text;
		// Repeated keys are kept as separate children in the order of the text.
		block.m_Children.push_back(std::move(node));
	}
}
} // namespace

bool ReadModelDescTree(std::string_view text, ModelDescNode_t &root, int &nErrorLine, std::string &error)
{
	CModelDescTokens tokens(text);
	Token_t token;
	if (!tokens.Next(token))
		return Fail(tokens.Line(), tokens.Error().empty() ? "expected '{' to start the model, found the end of the file" : tokens.Error(),
					nErrorLine, error);
	if (!token.Is('{'))
		return Fail(token.m_nLine, "expected '{' to start the model, found \"" + token.m_Text + "\"", nErrorLine, error);
	root = ModelDescNode_t{};
	root.m_nLine = token.m_nLine;
	root.m_bBlock = true;
	if (!ReadBlock(tokens, root, 0, nErrorLine, error))
		return false;
	// False here can still mean a token fault after the model, hence the check of Error() below.
	if (tokens.Next(token))
		return Fail(token.m_nLine, "text after the model's closing '}'", nErrorLine, error);
	if (!tokens.Error().empty())
		return Fail(tokens.Line(), tokens.Error(), nErrorLine, error);
	return true;
}
