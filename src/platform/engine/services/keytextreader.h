// CKeyTextReader: reads key-value text of the host's resource files (schemes,
// materials) into a tree whose keys know the line they stand on, so that a bad
// entry can be named by file and line:
//     "Name" { "key" "value" "Block" { ... } }
// Keys and values are quoted or bare words; "//" starts a comment to the end of
// the line. The few ways the file kinds differ (limits, bracketed conditions,
// bracketed bare words) are given as rules. A text that stops making sense
// keeps what was read before the fault, which the reader reports by line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One key of the text: a text value, or a block of further keys.
struct KeyTextNode_t
{
	std::string m_strName;
	std::string m_strValue;
	bool m_bBlock = false;
	// The line (from 1) the key's name is on.
	int m_nLine = 0;
	std::vector<KeyTextNode_t> m_Children;

	// The first child of that name, compared without regard to case; null when none.
	const KeyTextNode_t *FindChild(std::string_view name) const;
};

// How one kind of file reads.
struct KeyTextRules_t
{
	// Blocks nest no deeper than this.
	int m_nMaxDepth = 16;
	// No key name or value is longer than this many bytes (0: no limit).
	size_t m_nMaxTextBytes = 0;
	// A text holds no more keys than this (0: no limit).
	int m_nMaxKeys = 0;
	// A bracketed condition after a key or value on its line ("[$WIN32]") is read as true and dropped.
	bool m_bSkipConditions = false;
	// A bare word opened by '[' ("[1 1 0.5]") runs up to its ']' on the line, spaces and all.
	bool m_bBracketWords = false;
};

class CKeyTextReader
{
public:
	enum TokenKind_t
	{
		TOKEN_END,
		TOKEN_WORD,
		TOKEN_OPEN,
		TOKEN_CLOSE,
		TOKEN_BAD,
	};

	explicit CKeyTextReader(const KeyTextRules_t &rules) : m_Rules(rules) {}

	// Starts reading a new text from its first line, forgetting any fault.
	void Start(std::string_view text);
	// The next word or brace; TOKEN_BAD after recording the fault.
	TokenKind_t NextToken(std::string &word);
	// Reads keys into block up to its '}' (just read); nDepth is the block's own depth.
	bool ReadBlock(KeyTextNode_t &block, int nDepth);
	// Reads keys into root (depth 0) up to the end of the text.
	bool ReadToEnd(KeyTextNode_t &root);
	// Records the first fault; always false.
	bool Fail(int nLine, std::string reason);

	// The line the newest token started on.
	int TokenLine() const { return m_nTokenLine; }
	int ErrorLine() const { return m_nErrorLine; }
	const std::string &Error() const { return m_strError; }

private:
	void SkipSpaceAndComments();
	void SkipCondition();
	bool ReadKeys(KeyTextNode_t &block, int nDepth, bool bToEnd);
	TokenKind_t BadToken(int nLine, std::string reason);

	KeyTextRules_t m_Rules;
	std::string_view m_Text;
	size_t m_nPos = 0;
	int m_nLine = 1;
	int m_nTokenLine = 1;
	int m_nKeys = 0;
	int m_nErrorLine = 0;
	std::string m_strError;
};
