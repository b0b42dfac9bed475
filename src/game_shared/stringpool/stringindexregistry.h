// CStringIndexRegistry: texts (compared without regard to case) mapped to
// integer values, such as the activity and animation-event names. Each text
// becomes a 16-bit symbol of a case-insensitive symbol table; the entries
// {symbol, value} live in a tree ordered by symbol, and an entry's index is its
// node number. The registry is usable between Init and Clear; before Init and
// after Clear every question answers as for an empty registry.
#pragma once

#include "ostrum1/containers/symboltable.h"
#include "ostrum1/containers/utlrbtree.h"

class CStringIndexRegistry
{
public:
	// The index that names no entry; it also ends an iteration.
	static constexpr unsigned short INVALID_ENTRY = 0xFFFF;
	// The most entries a registry holds.
	static constexpr int MAX_ENTRIES = 0xFFFF;

	CStringIndexRegistry() = default;
	~CStringIndexRegistry();
	CStringIndexRegistry(const CStringIndexRegistry &) = delete;
	CStringIndexRegistry &operator=(const CStringIndexRegistry &) = delete;

	void Init();
	// Destroys the entries and the symbol table with its texts.
	void Clear();

	// Adds {text, value}, also for a text already present, and returns the entry
	// index; INVALID_ENTRY with a warning when the registry is full or not
	// initialised, or for a null text.
	unsigned short Add(const char *pszText, int nValue);
	// Gives the text the value: the text's entry takes it, or, for a text
	// without one, an entry is added as by Add.
	unsigned short Set(const char *pszText, int nValue);
	// The value of an entry for the text, -1 when none. A text not seen before
	// is still recorded in the symbol table.
	int GetIndex(const char *pszText);
	// The text of the first entry added with the value, or null.
	const char *GetStringForValue(int nValue) const;
	// The entry's text, null for a free or invalid index.
	const char *GetStringByIndex(unsigned short nEntry) const;
	// The entry's value, 0 for a free or invalid index.
	int GetValueByIndex(unsigned short nEntry) const;
	// Removes every entry; the symbol table keeps its texts and their symbols.
	void RemoveAllEntries();
	int Count() const;

	// Iteration over the entries in symbol order; INVALID_ENTRY ends it.
	unsigned short First() const;
	unsigned short Next(unsigned short nEntry) const;

private:
	struct Entry_t
	{
		unsigned short m_nSymbol;
		int m_nValue;
	};

	static bool SymbolLess(const Entry_t &a, const Entry_t &b) { return a.m_nSymbol < b.m_nSymbol; }

	using EntryTree_t = CUtlRBTree<Entry_t, unsigned short, bool (*)(const Entry_t &, const Entry_t &)>;

	struct Dictionary_t
	{
		Dictionary_t() : m_Entries(SymbolLess), m_Symbols(0, 32, true) {}
		EntryTree_t m_Entries;
		CSymbolTable m_Symbols;
	};

	bool IsEntry(unsigned short nEntry) const;

	Dictionary_t *m_pDictionary = nullptr;
};
