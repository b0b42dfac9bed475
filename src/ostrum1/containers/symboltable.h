// CSymbolTable: interns strings as small integer symbols (CUtlSymbol), so equal
// strings share one symbol and one stored copy.
#pragma once

#include "ostrum1/containers/firstfitindex.h"
#include "ostrum1/containers/utlrbtree.h"
#include "ostrum1/containers/utlvector.h"

using UtlSymId_t = unsigned short;
constexpr UtlSymId_t UTL_INVAL_SYMBOL = 0xFFFF;

// A symbol means something only to the table that issued it.
class CUtlSymbol
{
public:
	CUtlSymbol() : m_Id(UTL_INVAL_SYMBOL) {}
	CUtlSymbol(UtlSymId_t id) : m_Id(id) {}

	bool IsValid() const { return m_Id != UTL_INVAL_SYMBOL; }
	operator UtlSymId_t() const { return m_Id; }
	bool operator==(CUtlSymbol other) const { return m_Id == other.m_Id; }
	bool operator!=(CUtlSymbol other) const { return m_Id != other.m_Id; }

private:
	UtlSymId_t m_Id;
};

// Strings are packed into blocks of at least 2048 characters and never move
// until the table is emptied, so the text of a symbol stays valid that long.
// Lookups compare stored strings with the caller's text without copying it.
class CSymbolTable
{
public:
	explicit CSymbolTable(int growSize = 0, int initSize = 32, bool bCaseInsensitive = false);
	~CSymbolTable();

	CSymbolTable(const CSymbolTable &) = delete;
	CSymbolTable &operator=(const CSymbolTable &) = delete;

	// The symbol of the text, added when absent; invalid for a null text or a full table.
	CUtlSymbol AddString(const char *pString);
	// The symbol of the text, or invalid when absent or null; adds nothing.
	CUtlSymbol Find(const char *pString) const;
	// The stored text; "" for the invalid symbol or one this table does not hold.
	const char *String(CUtlSymbol id) const;
	int GetNumStrings() const { return m_Lookup.Count(); }

	// Forgets every symbol and frees the strings; node memory stays allocated.
	void RemoveAll();

	// Where a string lives: a block number and an offset into its characters. The
	// reserved value {0xFFFF, 0xFFFF} stands for the text being looked up.
	struct SymbolStringRef
	{
		unsigned short m_iBlock;
		unsigned short m_iOffset;
	};

private:
	// A block header; its m_nSize characters follow it in the same allocation.
	struct SymbolStringBlock
	{
		unsigned int m_nSize;
		unsigned int m_nUsed;

		char *Chars() { return reinterpret_cast<char *>(this + 1); }
	};

	using Tree_t = CUtlRBTree<SymbolStringRef, unsigned short>;

	static bool SymLess(const SymbolStringRef &a, const SymbolStringRef &b);
	static bool SymLessi(const SymbolStringRef &a, const SymbolStringRef &b);
	static const char *LookupText(const SymbolStringRef &ref);

	const char *StringFromRef(const SymbolStringRef &ref) const;
	SymbolStringRef StoreString(const char *pString);
	void FreeBlocks();

	Tree_t m_Lookup;
	CUtlVector<SymbolStringBlock *> m_StringBlocks;
	// The room left in each block, for the first that fits a string.
	CFirstFitIndex m_BlockRoom;
};
