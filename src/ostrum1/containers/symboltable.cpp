/*
 * Stores each distinct string once: the text is packed into blocks, and a tree of block and offset
 * pairs, ordered by the text they refer to, finds it again, the node index serving as the symbol.
 * The tree's comparisons receive only two references, so Find and AddString first put the table
 * and the text in g_LookupContext. That context is one global for all tables, so it must be set
 * before each search or insertion, and these must not overlap between threads.
 */
#include "ostrum1/containers/symboltable.h"

#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
constexpr unsigned short INVALID_STRING_INDEX = 0xFFFF;
constexpr unsigned int MIN_STRING_POOL_SIZE = 2048;
constexpr int MAX_SYMBOLS = 0xFFFF;

// The text being looked up and the table searched, shared by every table of
// this library: the tree's comparisons read it to resolve the reserved key.
struct SymbolLookupContext
{
	const char *m_pszUserString;
	const CSymbolTable *m_pTable;
};
SymbolLookupContext g_LookupContext = {nullptr, nullptr};

bool IsLookupKey(const CSymbolTable::SymbolStringRef &ref)
{
	return ref.m_iBlock == INVALID_STRING_INDEX && ref.m_iOffset == INVALID_STRING_INDEX;
}
} // namespace

CSymbolTable::CSymbolTable(int growSize, int initSize, bool bCaseInsensitive)
	: m_Lookup(growSize, initSize, bCaseInsensitive ? SymLessi : SymLess), m_StringBlocks(8)
{
}

CSymbolTable::~CSymbolTable()
{
	FreeBlocks();
}

const char *CSymbolTable::StringFromRef(const SymbolStringRef &ref) const
{
	return m_StringBlocks[ref.m_iBlock]->Chars() + ref.m_iOffset;
}

const char *CSymbolTable::LookupText(const SymbolStringRef &ref)
{
	if (IsLookupKey(ref))
		return g_LookupContext.m_pszUserString;
	return g_LookupContext.m_pTable->StringFromRef(ref);
}

bool CSymbolTable::SymLess(const SymbolStringRef &a, const SymbolStringRef &b)
{
	return strcmp(LookupText(a), LookupText(b)) < 0;
}

// Under this order "Foo" and "foo" are equal, so adding the second returns the first's symbol, and
// String keeps giving the spelling added first.
bool CSymbolTable::SymLessi(const SymbolStringRef &a, const SymbolStringRef &b)
{
	return Q_stricmp(LookupText(a), LookupText(b)) < 0;
}

CUtlSymbol CSymbolTable::Find(const char *pString) const
{
	if (!pString)
		return CUtlSymbol();
	g_LookupContext = {pString, this};
	SymbolStringRef search = {INVALID_STRING_INDEX, INVALID_STRING_INDEX};
	return CUtlSymbol(m_Lookup.Find(search));
}

CSymbolTable::SymbolStringRef CSymbolTable::StoreString(const char *pString)
{
	// Counting the terminator makes the length at least 1, so a full block with room 0 is never
	// chosen.
	unsigned int length = static_cast<unsigned int>(strlen(pString)) + 1;
	const int iBlock = m_BlockRoom.FirstWithRoom(length);

	// Each block has one slot in m_BlockRoom, so the slot count returned when nothing fits is also
	// the index the new block will get.
	if (iBlock == m_StringBlocks.Count())
	{
		unsigned int size = length > MIN_STRING_POOL_SIZE ? length : MIN_STRING_POOL_SIZE;
		SymbolStringBlock *pBlock =
			static_cast<SymbolStringBlock *>(MemAlloc_Alloc(sizeof(SymbolStringBlock) + size));
		pBlock->m_nSize = size;
		pBlock->m_nUsed = 0;
		m_StringBlocks.AddToTail(pBlock);
	}

	SymbolStringBlock *pBlock = m_StringBlocks[iBlock];
	// Offsets stay below 2048, so the cast loses nothing: a longer string gets a block of exactly
	// its own size and starts at 0.
	SymbolStringRef ref = {static_cast<unsigned short>(iBlock), static_cast<unsigned short>(pBlock->m_nUsed)};
	memcpy(pBlock->Chars() + pBlock->m_nUsed, pString, length);
	pBlock->m_nUsed += length;
	m_BlockRoom.SetRoom(iBlock, pBlock->m_nSize - pBlock->m_nUsed);
	return ref;
}

CUtlSymbol CSymbolTable::AddString(const char *pString)
{
	if (!pString)
		return CUtlSymbol();

	CUtlSymbol id = Find(pString);
	if (id.IsValid())
		return id;

	// Node indices are 16-bit with 0xFFFF reserved; a block is only opened for a
	// string that can also get a node, so block numbers stay below that too.
	if (m_Lookup.Count() >= MAX_SYMBOLS)
	{
		Warning("CSymbolTable: no room for more than %d symbols, \"%.64s\" not added\n", MAX_SYMBOLS, pString);
		return CUtlSymbol();
	}

	// The text must be in its block before Insert, whose comparisons read it through the
	// reference.
	SymbolStringRef ref = StoreString(pString);
	g_LookupContext = {pString, this};
	return CUtlSymbol(m_Lookup.Insert(ref));
}

const char *CSymbolTable::String(CUtlSymbol id) const
{
	if (!m_Lookup.IsValidIndex(id))
		return "";
	// Blocks do not move once allocated, so the pointer holds until the table is emptied or
	// destroyed.
	return StringFromRef(m_Lookup[id]);
}

void CSymbolTable::FreeBlocks()
{
	for (SymbolStringBlock *pBlock : m_StringBlocks)
		MemAlloc_Free(pBlock);
	// Both are emptied together, as StoreString relies on their counts being equal.
	m_StringBlocks.RemoveAll();
	m_BlockRoom.Clear();
}

void CSymbolTable::RemoveAll()
{
	m_Lookup.RemoveAll();
	FreeBlocks();
}
