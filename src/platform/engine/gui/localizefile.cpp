#include "engine/gui/localizefile.h"

#include "ostrum0/dbg.h"
#include "ostrum1/text/utf8sequence.h"
#include "qstdlib/strtools.h"

#include <cstdarg>
#include <cstdio>

namespace languagefiletext
{
// The longest "Language" value kept, in bytes.
constexpr std::size_t MAX_LANGUAGE_NAME_BYTES = 63;
// How much of a bad name a warning shows.
constexpr std::size_t SHOWN_NAME_BYTES = 64;

enum class TokenKind
{
	Text,
	Open,
	Close,
	End,
	// A quote that the text's end leaves open.
	Unclosed,
};

struct Token_t
{
	TokenKind m_Kind;
	std::string m_Text;
	bool m_bQuoted;
	int m_nLine;
};

// Splits the file's text into quoted strings, words and braces, passing over
// blanks and "//" comments and counting lines.
class CLanguageFileReader
{
public:
	explicit CLanguageFileReader(std::string_view text) : m_Text(text) {}

	Token_t Next()
	{
		SkipBlanks();
		Token_t token{TokenKind::End, {}, false, m_nLine};
		if (m_nPos >= m_Text.size())
			return token;
		const char c = m_Text[m_nPos];
		if (c == '{' || c == '}')
		{
			++m_nPos;
			token.m_Kind = c == '{' ? TokenKind::Open : TokenKind::Close;
			return token;
		}
		token.m_Kind = TokenKind::Text;
		if (c == '"')
		{
			token.m_bQuoted = true;
			if (!ReadQuoted(token.m_Text))
				token.m_Kind = TokenKind::Unclosed;
			return token;
		}
		while (m_nPos < m_Text.size() && !IsBlank(m_Text[m_nPos]) && m_Text[m_nPos] != '{' &&
			   m_Text[m_nPos] != '}' && m_Text[m_nPos] != '"')
			token.m_Text += m_Text[m_nPos++];
		return token;
	}

	// The next token, left to be read again.
	Token_t Peek()
	{
		const std::size_t nPos = m_nPos;
		const int nLine = m_nLine;
		Token_t token = Next();
		m_nPos = nPos;
		m_nLine = nLine;
		return token;
	}

private:
	static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

	void SkipBlanks()
	{
		while (m_nPos < m_Text.size())
		{
			const char c = m_Text[m_nPos];
			if (c == '\n')
				++m_nLine;
			if (IsBlank(c))
			{
				++m_nPos;
				continue;
			}
			if (c != '/' || m_nPos + 1 >= m_Text.size() || m_Text[m_nPos + 1] != '/')
				return;
			while (m_nPos < m_Text.size() && m_Text[m_nPos] != '\n')
				++m_nPos;
		}
	}

	// After the opening quote: the string up to the closing one, with the
	// escapes \n, \t, \\ and \" turned into their characters; any other
	// backslash stays as it is. False when the text ends first.
	bool ReadQuoted(std::string &text)
	{
		++m_nPos;
		while (m_nPos < m_Text.size())
		{
			const char c = m_Text[m_nPos++];
			if (c == '"')
				return true;
			if (c == '\n')
				++m_nLine;
			if (c != '\\' || m_nPos >= m_Text.size())
			{
				text += c;
				continue;
			}
			const char escaped = m_Text[m_nPos];
			if (escaped == 'n')
				text += '\n';
			else if (escaped == 't')
				text += '\t';
			else if (escaped == '\\' || escaped == '"')
				text += escaped;
			else
			{
				text += c;
				continue;
			}
			++m_nPos;
		}
		return false;
	}

	std::string_view m_Text;
	std::size_t m_nPos = 0;
	int m_nLine = 1;
};

void AppendUtf8(std::string &out, char32_t codePoint)
{
	if (codePoint < 0x80)
		out += static_cast<char>(codePoint);
	else if (codePoint < 0x800)
	{
		out += static_cast<char>(0xC0 | (codePoint >> 6));
		out += static_cast<char>(0x80 | (codePoint & 0x3F));
	}
	else if (codePoint < 0x10000)
	{
		out += static_cast<char>(0xE0 | (codePoint >> 12));
		out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (codePoint & 0x3F));
	}
	else
	{
		out += static_cast<char>(0xF0 | (codePoint >> 18));
		out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (codePoint & 0x3F));
	}
}

// 16-bit little-endian units as UTF-8; a surrogate without its partner becomes
// a byte no UTF-8 text holds, so that the entry holding it is refused. An odd
// last byte is dropped.
std::string Utf16LittleEndianToUtf8(std::string_view bytes)
{
	std::string text;
	text.reserve(bytes.size());
	auto unitAt = [&bytes](std::size_t i) {
		return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
									 (static_cast<unsigned char>(bytes[i + 1]) << 8));
	};
	for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
	{
		const char32_t unit = unitAt(i);
		if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size())
		{
			const char32_t low = unitAt(i + 2);
			if (low >= 0xDC00 && low <= 0xDFFF)
			{
				AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
				i += 2;
				continue;
			}
		}
		if (unit >= 0xD800 && unit <= 0xDFFF)
			text += '\xFF';
		else
			AppendUtf8(text, unit);
	}
	return text;
}

// The text as wide characters; false when it is not valid UTF-8 or holds a zero.
bool DecodeLanguageText(std::string_view text, std::wstring &wide)
{
	wide.clear();
	while (!text.empty())
	{
		const Utf8Sequence_t sequence = ReadUtf8Sequence(text);
		if (!sequence.m_bValid || sequence.m_CodePoint == 0)
			return false;
		wide += static_cast<wchar_t>(sequence.m_CodePoint);
		text.remove_prefix(sequence.m_nBytes);
	}
	return true;
}

// A name as a warning shows it: its start, bytes other than printable ASCII as '?'.
std::string ShownName(const std::string &name)
{
	std::string shown = name.substr(0, SHOWN_NAME_BYTES);
	for (char &c : shown)
	{
		if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
			c = '?';
	}
	return name.size() > SHOWN_NAME_BYTES ? shown + "..." : shown;
}

class CLanguageFileParser
{
public:
	CLanguageFileParser(const char *pszFileName, std::string_view text, LanguageFileContents_t &contents)
		: m_pszFileName(pszFileName), m_Reader(text), m_Contents(contents)
	{
	}

	// False when no "Tokens" block was found; that is warned about only when no
	// earlier fault was, so that a bad file gives one line.
	bool Run()
	{
		Token_t token = m_Reader.Next();
		if (token.m_Kind == TokenKind::Text)
			token = m_Reader.Next();
		if (token.m_Kind != TokenKind::Open)
			WarnAt(token.m_nLine, "the file's block does not open with '{'");
		else
			ReadRootBlock();
		if (!m_bFoundTokens && !m_bWarned)
			Warning("%s: holds no \"Tokens\" block\n", m_pszFileName);
		return m_bFoundTokens;
	}

private:
	void WarnAt(int nLine, const char *pszFormat, ...) __attribute__((format(printf, 3, 4)))
	{
		char szReason[512];
		va_list args;
		va_start(args, pszFormat);
		std::vsnprintf(szReason, sizeof(szReason), pszFormat, args);
		va_end(args);
		Warning("%s:%d: %s\n", m_pszFileName, nLine, szReason);
		m_bWarned = true;
	}

	// Warns about a token that ends the reading; false for every other kind.
	bool EndsReading(const Token_t &token, const char *pszBlock)
	{
		if (token.m_Kind == TokenKind::End)
			WarnAt(token.m_nLine, "%s is not closed", pszBlock);
		else if (token.m_Kind == TokenKind::Unclosed)
			WarnAt(token.m_nLine, "a quote is not closed");
		else
			return false;
		return true;
	}

	// After a '{': reads up to its matching '}'; false when the text ends first.
	bool SkipBlock()
	{
		for (int nDepth = 1;;)
		{
			const Token_t token = m_Reader.Next();
			if (EndsReading(token, "a block"))
				return false;
			if (token.m_Kind == TokenKind::Open)
				++nDepth;
			else if (token.m_Kind == TokenKind::Close && --nDepth == 0)
				return true;
		}
	}

	void ReadRootBlock()
	{
		for (;;)
		{
			const Token_t key = m_Reader.Next();
			if (key.m_Kind == TokenKind::Close || EndsReading(key, "the file's block"))
				return;
			if (key.m_Kind == TokenKind::Open)
			{
				WarnAt(key.m_nLine, "a block without a name; skipped");
				if (!SkipBlock())
					return;
				continue;
			}
			const Token_t value = m_Reader.Next();
			if (EndsReading(value, "the file's block"))
				return;
			if (value.m_Kind == TokenKind::Close)
			{
				WarnAt(key.m_nLine, "\"%s\" has no value", ShownName(key.m_Text).c_str());
				return;
			}
			if (value.m_Kind == TokenKind::Open)
			{
				const bool bTokens = Q_stricmp(key.m_Text.c_str(), "Tokens") == 0;
				m_bFoundTokens = m_bFoundTokens || bTokens;
				if (!(bTokens ? ReadTokensBlock() : SkipBlock()))
					return;
				continue;
			}
			if (Q_stricmp(key.m_Text.c_str(), "Language") != 0)
				continue;
			if (value.m_Text.size() > MAX_LANGUAGE_NAME_BYTES)
				WarnAt(value.m_nLine, "the language name is longer than %zu bytes; skipped", MAX_LANGUAGE_NAME_BYTES);
			else
				m_Contents.m_Language = value.m_Text;
		}
	}

	// After "Tokens" '{': the pairs up to its '}'; false when the text ends first.
	bool ReadTokensBlock()
	{
		for (;;)
		{
			const Token_t name = m_Reader.Next();
			if (name.m_Kind == TokenKind::Close)
				return true;
			if (EndsReading(name, "the \"Tokens\" block"))
				return false;
			if (name.m_Kind == TokenKind::Open)
			{
				WarnAt(name.m_nLine, "a block without a token name; skipped");
				if (!SkipBlock())
					return false;
				continue;
			}
			const Token_t text = m_Reader.Next();
			if (EndsReading(text, "the \"Tokens\" block"))
				return false;
			if (text.m_Kind == TokenKind::Close)
			{
				WarnAt(name.m_nLine, "token \"%s\" has no text", ShownName(name.m_Text).c_str());
				return true;
			}
			if (text.m_Kind == TokenKind::Open)
			{
				WarnAt(name.m_nLine, "token \"%s\" holds a block; skipped", ShownName(name.m_Text).c_str());
				if (!SkipBlock())
					return false;
				continue;
			}
			// A platform condition after the text ("[$WIN32]") is passed over.
			const Token_t next = m_Reader.Peek();
			if (next.m_Kind == TokenKind::Text && !next.m_bQuoted && next.m_Text.starts_with('['))
				m_Reader.Next();
			AddToken(name, text);
		}
	}

	void AddToken(const Token_t &name, const Token_t &text)
	{
		if (m_Contents.m_Tokens.size() >= MAX_LANGUAGE_FILE_TOKENS)
		{
			if (!m_bWarnedCount)
				WarnAt(name.m_nLine, "more than %zu tokens; the rest are skipped", MAX_LANGUAGE_FILE_TOKENS);
			m_bWarnedCount = true;
			return;
		}
		std::wstring wideName;
		if (name.m_Text.empty())
		{
			WarnAt(name.m_nLine, "a token without a name; skipped");
			return;
		}
		if (name.m_Text.size() > MAX_LOCALIZE_TOKEN_NAME_BYTES)
		{
			WarnAt(name.m_nLine, "token name \"%s\" is longer than %zu bytes; skipped", ShownName(name.m_Text).c_str(),
				   MAX_LOCALIZE_TOKEN_NAME_BYTES);
			return;
		}
		if (!DecodeLanguageText(name.m_Text, wideName))
		{
			WarnAt(name.m_nLine, "token name \"%s\" is not valid UTF-8; skipped", ShownName(name.m_Text).c_str());
			return;
		}
		LanguageFileToken_t token{name.m_Text, {}};
		if (!DecodeLanguageText(text.m_Text, token.m_Text))
		{
			WarnAt(text.m_nLine, "the text of token \"%s\" is not valid UTF-8; skipped",
				   ShownName(name.m_Text).c_str());
			return;
		}
		if (token.m_Text.size() > MAX_LOCALIZED_TEXT_CHARS)
		{
			WarnAt(text.m_nLine, "the text of token \"%s\" is longer than %zu characters; skipped",
				   ShownName(name.m_Text).c_str(), MAX_LOCALIZED_TEXT_CHARS);
			return;
		}
		m_Contents.m_Tokens.push_back(std::move(token));
	}

	const char *m_pszFileName;
	CLanguageFileReader m_Reader;
	LanguageFileContents_t &m_Contents;
	bool m_bFoundTokens = false;
	bool m_bWarnedCount = false;
	// Any warning given so far.
	bool m_bWarned = false;
};
} // namespace languagefiletext

bool ReadLanguageFileText(const char *pszFileName, std::string_view bytes, LanguageFileContents_t &contents)
{
	contents = {};
	std::string converted;
	if (bytes.starts_with("\xFF\xFE"))
	{
		converted = languagefiletext::Utf16LittleEndianToUtf8(bytes.substr(2));
		bytes = converted;
	}
	else if (bytes.starts_with("\xEF\xBB\xBF"))
		bytes.remove_prefix(3);
	return languagefiletext::CLanguageFileParser(pszFileName ? pszFileName : "", bytes, contents).Run();
}
