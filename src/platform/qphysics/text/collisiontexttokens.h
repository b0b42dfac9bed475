// The words of a collision text or vehicle script and its top-level blocks.
// Words are bare (ending at white space or a brace) or quoted (ending at the
// next double quote); `{` and `}` are words by themselves; `//` starts a
// comment that runs to the end of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CCollisionTextReport;

// The longest text and word accepted.
constexpr size_t COLLISION_TEXT_MAX_SIZE = 4u << 20;
constexpr size_t COLLISION_TEXT_MAX_WORD = 2047;
// Blocks inside blocks, counting the top-level one.
constexpr int COLLISION_TEXT_MAX_DEPTH = 32;

struct CollisionToken_t
{
	std::string m_Text;
	int m_nLine;
	bool m_bQuoted;
	// Longer than COLLISION_TEXT_MAX_WORD (kept cut short); its block is refused.
	bool m_bOverlong = false;

	bool IsOpen() const { return !m_bQuoted && m_Text == "{"; }
	bool IsClose() const { return !m_bQuoted && m_Text == "}"; }
	bool IsBrace() const { return IsOpen() || IsClose(); }
};

// One top-level block: its name word, and the words between its braces.
struct CollisionTextBlock_t
{
	int m_nNameToken;
	// The words inside the braces: [m_nFirst, m_nEnd).
	int m_nFirst;
	int m_nEnd;
	// How many blocks of the same name (ignoring case) come before it.
	int m_nOrdinal;
};

class CCollisionTextTokens
{
public:
	// Splits the text; what cannot form a block (a word without a block, a
	// brace without a name, an unclosed block, a word too long, blocks nested
	// too deep) is reported and left out.
	CCollisionTextTokens(std::string_view text, CCollisionTextReport &report);

	const std::vector<CollisionToken_t> &Tokens() const { return m_Tokens; }
	const std::vector<CollisionTextBlock_t> &Blocks() const { return m_Blocks; }
	const CollisionToken_t &Token(int index) const { return m_Tokens[index]; }
	const std::string &BlockName(const CollisionTextBlock_t &block) const { return m_Tokens[block.m_nNameToken].m_Text; }

private:
	bool Tokenize(std::string_view text, CCollisionTextReport &report);
	void SplitBlocks(CCollisionTextReport &report);

	std::vector<CollisionToken_t> m_Tokens;
	std::vector<CollisionTextBlock_t> m_Blocks;
};
