/*
 * Maps texts to integers in two steps: the symbol table turns a text into a symbol, and the entry
 * tree is then searched by that symbol. Both live in one heap-allocated dictionary, and a null
 * pointer to it marks the registry as not initialised. Set reuses an entry where it finds one and
 * otherwise falls through to Add, while the search by value has to walk the nodes one by one.
 */
#include "game_shared/stringpool/stringindexregistry.h"

#include "ostrum0/dbg.h"

CStringIndexRegistry::~CStringIndexRegistry()
{
	Clear();
}

void CStringIndexRegistry::Init()
{
	// A repeated Init keeps the existing dictionary and its entries.
	if (!m_pDictionary)
		m_pDictionary = new Dictionary_t;
}

void CStringIndexRegistry::Clear()
{
	delete m_pDictionary;
	m_pDictionary = nullptr;
}

unsigned short CStringIndexRegistry::Add(const char *pszText, int nValue)
{
	if (!m_pDictionary || !pszText)
	{
		Warning("CStringIndexRegistry: \"%s\" not added: %s\n", pszText ? pszText : "",
				m_pDictionary ? "no text" : "the registry is not initialised");
		return INVALID_ENTRY;
	}
	// A full registry has 65535 entries, which node numbers 0 to 65534 can cover, so 0xFFFF stays
	// free to mean no entry.
	if (m_pDictionary->m_Entries.Count() >= MAX_ENTRIES)
	{
		Warning("CStringIndexRegistry: full at %d entries, \"%s\" not added\n", MAX_ENTRIES, pszText);
		return INVALID_ENTRY;
	}
	const CUtlSymbol symbol = m_pDictionary->m_Symbols.AddString(pszText);
	// Symbols can run out before entries do, because GetIndex records unknown texts and
	// RemoveAllEntries leaves the symbol table alone.
	if (!symbol.IsValid())
	{
		Warning("CStringIndexRegistry: no symbol left for \"%s\", not added\n", pszText);
		return INVALID_ENTRY;
	}
	return m_pDictionary->m_Entries.Insert(Entry_t{symbol, nValue});
}

unsigned short CStringIndexRegistry::Set(const char *pszText, int nValue)
{
	if (m_pDictionary && pszText)
	{
		const CUtlSymbol symbol = m_pDictionary->m_Symbols.Find(pszText);
		if (symbol.IsValid())
		{
			// SymbolLess compares symbols only, so the 0 in the search key has no effect and a
			// value can change in place without upsetting the tree's order.
			const unsigned short i = m_pDictionary->m_Entries.Find(Entry_t{symbol, 0});
			if (i != EntryTree_t::InvalidIndex())
			{
				m_pDictionary->m_Entries[i].m_nValue = nValue;
				return i;
			}
		}
	}
	return Add(pszText, nValue);
}

int CStringIndexRegistry::GetIndex(const char *pszText)
{
	if (!m_pDictionary || !pszText)
		return -1;
	const CUtlSymbol symbol = m_pDictionary->m_Symbols.AddString(pszText);
	if (!symbol.IsValid())
		return -1;
	const unsigned short i = m_pDictionary->m_Entries.Find(Entry_t{symbol, 0});
	// A stored value of -1 looks the same to the caller as a missing entry.
	return i == EntryTree_t::InvalidIndex() ? -1 : m_pDictionary->m_Entries[i].m_nValue;
}

const char *CStringIndexRegistry::GetStringForValue(int nValue) const
{
	if (!m_pDictionary)
		return nullptr;
	const EntryTree_t &entries = m_pDictionary->m_Entries;
	for (int i = 0; i < entries.MaxElement(); ++i)
	{
		// Node numbers below MaxElement may be free, so each is tested before its value is read.
		const auto nEntry = static_cast<unsigned short>(i);
		if (entries.IsValidIndex(nEntry) && entries[nEntry].m_nValue == nValue)
			return GetStringByIndex(nEntry);
	}
	return nullptr;
}

bool CStringIndexRegistry::IsEntry(unsigned short nEntry) const
{
	return m_pDictionary && m_pDictionary->m_Entries.IsValidIndex(nEntry);
}

const char *CStringIndexRegistry::GetStringByIndex(unsigned short nEntry) const
{
	if (!IsEntry(nEntry))
		return nullptr;
	return m_pDictionary->m_Symbols.String(m_pDictionary->m_Entries[nEntry].m_nSymbol);
}

int CStringIndexRegistry::GetValueByIndex(unsigned short nEntry) const
{
	return IsEntry(nEntry) ? m_pDictionary->m_Entries[nEntry].m_nValue : 0;
}

void CStringIndexRegistry::RemoveAllEntries()
{
	if (m_pDictionary)
		m_pDictionary->m_Entries.RemoveAll();
}

int CStringIndexRegistry::Count() const
{
	return m_pDictionary ? m_pDictionary->m_Entries.Count() : 0;
}

unsigned short CStringIndexRegistry::First() const
{
	return m_pDictionary ? m_pDictionary->m_Entries.FirstInorder() : INVALID_ENTRY;
}

unsigned short CStringIndexRegistry::Next(unsigned short nEntry) const
{
	return IsEntry(nEntry) ? m_pDictionary->m_Entries.NextInorder(nEntry) : INVALID_ENTRY;
}
