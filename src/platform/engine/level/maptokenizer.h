// CMapTokenizer: splits a level file into the tokens the game's entity-text reader
// sees (white space, "//" comments, quoted text, the break characters { } ( ) '
// as tokens of their own), keeping the line each token starts on. A double quote
// inside an unquoted word is refused: no quoted text could carry the word on.
#pragma once

#include <string>
#include <string_view>

// One token of a level file.
struct MapToken_t
{
	std::string m_Text;
	int m_nLine = 0;
	bool m_bQuoted = false;

	// True for the unquoted one-character token c.
	bool Is(char c) const { return !m_bQuoted && m_Text.size() == 1 && m_Text[0] == c; }
};

class CMapTokenizer
{
public:
	// The longest token the game's reader accepts.
	static constexpr size_t MAX_TOKEN_LENGTH = 2047;

	explicit CMapTokenizer(std::string_view text) : m_Text(text) {}

	// Reads the next token; false at the end of the text or on malformed text,
	// which Error() then describes (and ErrorLine() places).
	bool Next(MapToken_t &token);
	// Reads the next token without consuming it.
	bool Peek(MapToken_t &token);

	bool HasError() const { return !m_Error.empty(); }
	const std::string &Error() const { return m_Error; }
	int ErrorLine() const { return m_nErrorLine; }
	// The line the reader stands on.
	int Line() const { return m_nLine; }

private:
	bool SkipWhiteSpaceAndComments();
	bool ReadQuoted(MapToken_t &token);
	bool ReadPlain(MapToken_t &token);
	bool Fail(const std::string &message, int line);

	std::string_view m_Text;
	size_t m_nPos = 0;
	int m_nLine = 1;
	std::string m_Error;
	int m_nErrorLine = 0;
};
