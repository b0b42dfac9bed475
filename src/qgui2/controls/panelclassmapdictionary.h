// The per-class map registry the message maps and the animation maps share: every class's map, keyed by the
// case-insensitive symbol of its name without a leading "qgui::". The maps come from a pool and live as long as
// the module; each links to its base class's map.
#pragma once

#include "ostrum1/containers/mempool.h"
#include "ostrum1/containers/symboltable.h"

#include <map>
#include <new>
#include <strings.h>

namespace qgui
{
// The class name without a leading "qgui::" (six characters, letter case ignored).
inline const char *StripQguiClassPrefix(const char *pszClassName)
{
	if (!pszClassName)
		return "";
	return strncasecmp(pszClassName, "qgui::", 6) == 0 ? pszClassName + 6 : pszClassName;
}

// Map is a class map with m_pszClassName and m_pBaseMap. pfnBeforeNewMap, when given, runs each time a new map
// is about to be made.
template <class Map> class CPanelClassMapDictionary
{
public:
	explicit CPanelClassMapDictionary(const char *pszPoolName, void (*pfnBeforeNewMap)() = nullptr)
		: m_MapPool(static_cast<int>(sizeof(Map)), 32, PoolGrowIncreasing, pszPoolName), m_Names(0, 32, true),
		  m_pfnBeforeNewMap(pfnBeforeNewMap)
	{
	}
	// At the module's unload: the maps go back to the pool before it closes.
	~CPanelClassMapDictionary()
	{
		for (const auto &entry : m_Maps)
		{
			entry.second->~Map();
			m_MapPool.Free(entry.second);
		}
	}
	CPanelClassMapDictionary(const CPanelClassMapDictionary &) = delete;
	CPanelClassMapDictionary &operator=(const CPanelClassMapDictionary &) = delete;

	Map *Find(const char *pszClassName, bool bCreate)
	{
		const char *pszName = StripQguiClassPrefix(pszClassName);
		const CUtlSymbol symbol = bCreate ? m_Names.AddString(pszName) : m_Names.Find(pszName);
		if (!symbol.IsValid())
			return nullptr;
		const auto it = m_Maps.find(symbol);
		if (it != m_Maps.end())
			return it->second;
		if (!bCreate)
			return nullptr;
		if (m_pfnBeforeNewMap)
			m_pfnBeforeNewMap();
		void *pMemory = m_MapPool.Alloc();
		if (!pMemory)
			return nullptr;
		Map *pMap = new (pMemory) Map();
		m_Maps.emplace(symbol, pMap);
		return pMap;
	}

	// The class's map, named and linked to its base class's map when a base is named.
	Map *Register(const char *pszClassName, const char *pszBaseClassName)
	{
		Map *pMap = Find(pszClassName, true);
		if (!pMap)
			return nullptr;
		pMap->m_pszClassName = StripQguiClassPrefix(pszClassName);
		if (pszBaseClassName && pszBaseClassName[0])
			pMap->m_pBaseMap = Find(pszBaseClassName, true);
		return pMap;
	}

	// Every map, in the order of the name symbols.
	template <class Fn> void ForEach(Fn fn) const
	{
		for (const auto &entry : m_Maps)
			fn(entry.second);
	}

private:
	CMemoryPool m_MapPool;
	CSymbolTable m_Names;
	void (*m_pfnBeforeNewMap)();
	std::map<UtlSymId_t, Map *> m_Maps;
};
} // namespace qgui
