// CSchemeFileReader: reads the key-value text of a scheme file into a tree
// whose keys know the line they stand on, so that a bad entry can be named by
// file and line:
//     "Scheme" { "Colors" { "White" "255 255 255 255" } "Fonts" { ... } }
// Keys and values are quoted or bare words; "//" starts a comment to the end
// of the line; a bracketed condition after a value ("[$WIN32]") is read as
// true and dropped. A text that stops making sense keeps what was read before
// the fault, which the reader reports by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One key of a scheme file: a text value, or a block of further keys.
struct SchemeFileKey_t
{
	std::string m_strName;
	std::string m_strValue;
	bool m_bBlock = false;
	// The line (from 1) the key's name is on.
	int m_nLine = 0;
	std::vector<SchemeFileKey_t> m_Children;

	// The first child of that name, compared without regard to case; null when none.
	const SchemeFileKey_t *FindChild(std::string_view name) const;
};

class CSchemeFileReader
{
public:
	// Blocks nest no deeper than this.
	static constexpr int MAX_DEPTH = 32;
	// No key name or value is longer than this many bytes.
	static constexpr size_t MAX_TEXT_BYTES = 1024;
	// A file holds no more keys than this.
	static constexpr int MAX_KEYS = 65536;

	// Reads the text's top-level keys as the children of root (a block without
	// a name); false when the text has a fault, with what came before it kept.
	bool Read(std::string_view text, SchemeFileKey_t &root);
	int ErrorLine() const { return m_nErrorLine; }
	const std::string &Error() const { return m_strError; }

private:
	enum TokenKind_t
	{
		TOKEN_END,
		TOKEN_WORD,
		TOKEN_OPEN,
		TOKEN_CLOSE,
		TOKEN_BAD,
	};

	TokenKind_t NextToken(std::string &word);
	void SkipSpaceAndComments();
	// Drops a bracketed condition that follows a key on its line.
	void SkipCondition();
	// Reads keys into block up to its '}' (or the end of the text at the top level).
	bool ReadKeys(SchemeFileKey_t &block, int nDepth);
	bool Fail(int nLine, std::string reason);

	std::string_view m_Text;
	size_t m_nPos = 0;
	int m_nLine = 1;
	// The line the newest token started on.
	int m_nTokenLine = 1;
	int m_nKeys = 0;
	int m_nErrorLine = 0;
	std::string m_strError;
};
