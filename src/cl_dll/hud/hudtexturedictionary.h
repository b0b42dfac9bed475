// CHudTextureDictionary: the HUD's texture records by name (without regard to
// case), taken from a pool that grows in blocks and lives as long as its owner.
#pragma once

#include "ostrum1/containers/mempool.h"
#include "ostrum1/containers/symboltable.h"
#include "ostrum1/containers/utlmap.h"

class CHudTexture;

class CHudTextureDictionary
{
public:
	// Records are taken from the pool this many at a time.
	static constexpr int RECORDS_PER_BLOCK = 128;

	CHudTextureDictionary();
	~CHudTextureDictionary();
	CHudTextureDictionary(const CHudTextureDictionary &) = delete;
	CHudTextureDictionary &operator=(const CHudTextureDictionary &) = delete;

	// Null when no record has the name.
	CHudTexture *Find(const char *pszName) const;
	// A new record, a copy of the given one, entered under the name. The name must not be in the dictionary yet;
	// null when the pool cannot grow.
	CHudTexture *Insert(const char *pszName, const CHudTexture &texture);
	// Calls visit(record) for every record, in the order of the names' symbols.
	template <class Visit> void ForEachRecord(Visit visit) const
	{
		for (int i = m_Records.FirstInorder(); i != m_Records.InvalidIndex(); i = m_Records.NextInorder(i))
			visit(*m_Records[i]);
	}

private:
	CMemoryPool m_Pool;
	// The names, interned without regard to case, so that equal names share one symbol.
	CSymbolTable m_Names;
	CUtlMap<CUtlSymbol, CHudTexture *> m_Records;
};
