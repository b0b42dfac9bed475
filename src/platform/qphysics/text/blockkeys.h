// Helpers of the block readers: the keys left to the game, number keys by
// table, and the refusal of a block.
#pragma once

#include "qphysics/text/collisionblockcursor.h"

#include <string>
#include <strings.h>
#include <utility>
#include <vector>

class CCollisionTextReport;

// Keys and values in the order written; a key that opens a nested block has an
// empty value and is followed by the keys inside.
using BlockKeys_t = std::vector<std::pair<std::string, std::string>>;

// A key of a record that takes one number.
template <class Record>
struct BlockNumberKey_t
{
	const char *m_pszKey;
	float Record::*m_pField;
};

// Reports "block: reason; block refused" at the cursor's line; returns false.
bool RefuseBlock(CCollisionTextReport &report, const CCollisionBlockCursor &cursor, const char *pszBlock,
				 const std::string &reason);

// Every key of the words, nested blocks flattened; false (reported) when a
// block stands where a key belongs or a key has no value.
bool CollectBlockKeys(CCollisionBlockCursor cursor, CCollisionTextReport &report, const char *pszBlock,
					  BlockKeys_t &out);

// When the key is one of the table's: reads its number into the record.
// Returns 1 when read, 0 when the key is not in the table, -1 when refused.
template <class Record, size_t N>
int ReadBlockNumberKey(const BlockNumberKey_t<Record> (&keys)[N], const std::string &key,
					   CCollisionBlockCursor &cursor, CCollisionTextReport &report, const char *pszBlock,
					   Record &record)
{
	for (const BlockNumberKey_t<Record> &entry : keys)
	{
		if (strcasecmp(key.c_str(), entry.m_pszKey))
			continue;
		if (cursor.ReadNumber(record.*entry.m_pField))
			return 1;
		RefuseBlock(report, cursor, pszBlock, "\"" + key + "\" needs a number");
		return -1;
	}
	return 0;
}
