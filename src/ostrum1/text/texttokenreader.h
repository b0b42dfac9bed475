// CTextTokenReader: reads the tokens of a text one at a time: blanks and "//"
// (and "/* */") comments are skipped, a quoted string is one token without its
// quotes, a quote ends a word, the braces and parentheses stand alone, and a
// token is cut to fit TOKEN_SIZE bytes. The end of the text gives an empty token.
#pragma once

// Reads the token at pszText into pszToken (tokenSize bytes) and returns the
// position just after it; null, with an empty token, when the text is null or
// holds no further token.
const char *ReadTextToken(const char *pszText, char *pszToken, int tokenSize);
// Whether another token follows at pszPosition on the same line: blanks and
// "/* */" comments that end on the line are looked past; a line end, a "//"
// comment, ';', '#', the end of the text or no position (null) end the line's tokens.
bool TextHasTokenOnLine(const char *pszPosition);

class CTextTokenReader
{
public:
	static constexpr int TOKEN_SIZE = 1024;

	explicit CTextTokenReader(const char *pszText = nullptr);

	// Starts again at the beginning of the text (null: no text).
	void SetText(const char *pszText);
	// Reads the next token; false, with an empty token, at the end of the text.
	bool Next();
	const char *Token() const { return m_szToken; }
	// Whether another token follows on the current line (TextHasTokenOnLine).
	bool HasTokenOnLine() const { return TextHasTokenOnLine(m_pszPosition); }

private:
	const char *m_pszPosition;
	char m_szToken[TOKEN_SIZE];
};
