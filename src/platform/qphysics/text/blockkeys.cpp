/*
 * Flattens a block's words into a list of key and value pairs, and words the refusal of a block in
 * one way. Nesting is followed with a stack of cursors instead of recursion.
 */
#include "qphysics/text/blockkeys.h"

#include "qphysics/text/collisiontextreport.h"

bool RefuseBlock(CCollisionTextReport &report, const CCollisionBlockCursor &cursor, const char *pszBlock,
				 const std::string &reason)
{
	report.Refuse(cursor.Line(), std::string(pszBlock) + ": " + reason + "; block refused");
	return false;
}

// The cursor is a copy, so the caller's does not move. The words a { b 1 } c 2 give a with an
// empty value, then b 1, then c 2. After a refusal, out still holds the pairs read before it.
bool CollectBlockKeys(CCollisionBlockCursor cursor, CCollisionTextReport &report, const char *pszBlock,
					  BlockKeys_t &out)
{
	// The blocks still open, innermost last; braces are balanced already.
	std::vector<CCollisionBlockCursor> open{cursor};
	while (!open.empty())
	{
		CCollisionBlockCursor &current = open.back();
		if (current.AtEnd())
		{
			open.pop_back();
			continue;
		}
		std::string key;
		if (!current.ReadWord(key))
			return RefuseBlock(report, current, pszBlock, "a block stands where a key belongs");
		if (current.NextIsOpen())
		{
			CCollisionBlockCursor inner = current;
			// This moves the outer cursor past the nested block, and must happen before push_back,
			// which may move the vector's elements and leave the reference dangling.
			current.ReadBlock(inner);
			out.emplace_back(std::move(key), std::string());
			open.push_back(inner);
			continue;
		}
		std::string value;
		if (!current.ReadWord(value))
			return RefuseBlock(report, current, pszBlock, "\"" + key + "\" has no value");
		out.emplace_back(std::move(key), std::move(value));
	}
	return true;
}
