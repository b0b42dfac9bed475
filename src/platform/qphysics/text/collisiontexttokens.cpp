/*
 * Turns a text into words and then into top-level blocks, both held as vectors that blocks refer
 * to by index. The constructor does all the work: Tokenize fills the words with their line
 * numbers, and SplitBlocks runs only if that succeeded. Faults go to the caller's report; a fault
 * in one block leaves the others usable, while an unclosed quote leaves no blocks at all.
 */
#include "qphysics/text/collisiontexttokens.h"

#include "qphysics/text/collisiontextreport.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace
{
bool CollisionTextIsSpace(char c)
{
	// Control characters count as white space, and the cast keeps bytes from 0x80 up out of it
	// where char is signed.
	return static_cast<unsigned char>(c) <= ' ';
}

std::string CollisionTextLower(const std::string &text)
{
	std::string lower = text;
	for (char &c : lower)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return lower;
}
} // namespace

CCollisionTextTokens::CCollisionTextTokens(std::string_view text, CCollisionTextReport &report)
{
	// This limit also keeps the word count well within the int indices used below.
	if (text.size() > COLLISION_TEXT_MAX_SIZE)
	{
		report.Refuse(0, "the text is larger than " + std::to_string(COLLISION_TEXT_MAX_SIZE) + " bytes");
		return;
	}
	if (Tokenize(text, report))
		SplitBlocks(report);
}

bool CCollisionTextTokens::Tokenize(std::string_view text, CCollisionTextReport &report)
{
	int line = 1;
	size_t pos = 0;
	while (pos < text.size())
	{
		char c = text[pos];
		if (c == '\n')
			++line;
		if (CollisionTextIsSpace(c))
		{
			++pos;
			continue;
		}
		// Tested only where a word would start, so "a//b" stays one bare word. The loop stops on
		// the newline itself, which the main loop then counts.
		if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/')
		{
			while (pos < text.size() && text[pos] != '\n')
				++pos;
			continue;
		}
		CollisionToken_t token{std::string(), line, false};
		if (c == '{' || c == '}')
		{
			token.m_Text.assign(1, c);
			++pos;
		}
		else if (c == '"')
		{
			size_t end = text.find_first_of("\"\n", pos + 1);
			if (end == std::string_view::npos || text[end] != '"')
			{
				report.Refuse(line, "a quoted word is not closed on its line");
				return false;
			}
			token.m_Text.assign(text.substr(pos + 1, end - pos - 1));
			token.m_bQuoted = true;
			pos = end + 1;
		}
		else
		{
			size_t end = pos;
			while (end < text.size() && !CollisionTextIsSpace(text[end]) && text[end] != '{' && text[end] != '}' &&
				   text[end] != '"')
				++end;
			token.m_Text.assign(text.substr(pos, end - pos));
			pos = end;
		}
		if (token.m_Text.size() > COLLISION_TEXT_MAX_WORD)
		{
			token.m_Text.resize(COLLISION_TEXT_MAX_WORD);
			token.m_bOverlong = true;
		}
		// Only quoted words can still hold a zero byte, since it ends a bare one; left in, it
		// would cut the word short wherever c_str() is used.
		for (char &inner : token.m_Text)
			if (inner == '\0')
				inner = ' ';
		m_Tokens.push_back(std::move(token));
	}
	return true;
}

void CCollisionTextTokens::SplitBlocks(CCollisionTextReport &report)
{
	std::unordered_map<std::string, int> ordinals;
	const int count = static_cast<int>(m_Tokens.size());
	int i = 0;
	while (i < count)
	{
		const CollisionToken_t &token = m_Tokens[i];
		if (token.IsClose())
		{
			report.Refuse(token.m_nLine, "a '}' without its block; ignored");
			++i;
			continue;
		}
		const bool named = !token.IsOpen();
		const int open = named ? i + 1 : i;
		// Only this word is dropped: in "foo bar { }" foo is reported and bar then names the
		// block.
		if (open >= count || !m_Tokens[open].IsOpen())
		{
			report.Refuse(token.m_nLine, "\"" + token.m_Text + "\" is not followed by a block; ignored");
			++i;
			continue;
		}
		// For "a { b { } }" the depth runs 1, 2, 1, 0 over words 1 to 5, so the block holds words
		// 2 to 4 and the search goes on at word 6.
		int depth = 0;
		int deepest = 0;
		bool overlong = false;
		int close = open;
		for (; close < count; ++close)
		{
			const CollisionToken_t &inner = m_Tokens[close];
			overlong = overlong || inner.m_bOverlong;
			if (inner.IsOpen() && ++depth > deepest)
				deepest = depth;
			else if (inner.IsClose() && --depth == 0)
				break;
		}
		// The missing brace could belong anywhere, so splitting ends here; blocks found earlier
		// stay.
		if (close >= count)
		{
			report.Refuse(token.m_nLine, named ? "block \"" + token.m_Text + "\" is not closed" : "a block is not closed");
			return;
		}
		// A refused block still takes its number, so the blocks after it keep theirs.
		const int ordinal = named ? ordinals[CollisionTextLower(token.m_Text)]++ : 0;
		if (!named)
			report.Refuse(token.m_nLine, "a block without a name; refused");
		else if (overlong)
			report.Refuse(token.m_nLine, "block \"" + token.m_Text + "\" holds a word longer than " +
											 std::to_string(COLLISION_TEXT_MAX_WORD) + " characters; refused");
		else if (deepest > COLLISION_TEXT_MAX_DEPTH)
			report.Refuse(token.m_nLine, "block \"" + token.m_Text + "\" nests blocks deeper than " +
											 std::to_string(COLLISION_TEXT_MAX_DEPTH) + "; refused");
		else
			m_Blocks.push_back({i, open + 1, close, ordinal});
		i = close + 1;
	}
}
