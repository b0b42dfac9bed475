#include "qgui2/controls/panelmessagemap.h"

#include "ostrum1/containers/mempool.h"
#include "ostrum1/containers/symboltable.h"

#include <map>
#include <new>
#include <strings.h>

namespace qgui
{
namespace
{
// The class name without a leading "qgui::" (six characters, letter case ignored).
const char *StripPanelClassPrefix(const char *pszClassName)
{
	if (!pszClassName)
		return "";
	return strncasecmp(pszClassName, "qgui::", 6) == 0 ? pszClassName + 6 : pszClassName;
}

// Every class's message map, keyed by the case-insensitive symbol of its name.
// The maps come from a pool and live as long as the module.
class CPanelMessageMapDictionary
{
public:
	CPanelMessageMapDictionary()
		: m_PanelMessageMapPool(static_cast<int>(sizeof(PanelMessageMap)), 32, PoolGrowIncreasing,
								"CPanelMessageMapDictionary::m_PanelMessageMapPool"),
		  m_Names(0, 32, true)
	{
	}
	// At the module's unload: the maps go back to the pool before it closes.
	~CPanelMessageMapDictionary()
	{
		for (const auto &entry : m_Maps)
		{
			entry.second->~PanelMessageMap();
			m_PanelMessageMapPool.Free(entry.second);
		}
	}
	CPanelMessageMapDictionary(const CPanelMessageMapDictionary &) = delete;
	CPanelMessageMapDictionary &operator=(const CPanelMessageMapDictionary &) = delete;

	PanelMessageMap *Find(const char *pszClassName, bool bCreate)
	{
		const char *pszName = StripPanelClassPrefix(pszClassName);
		const CUtlSymbol symbol = bCreate ? m_Names.AddString(pszName) : m_Names.Find(pszName);
		if (!symbol.IsValid())
			return nullptr;
		const auto it = m_Maps.find(symbol);
		if (it != m_Maps.end())
			return it->second;
		if (!bCreate)
			return nullptr;
		void *pMemory = m_PanelMessageMapPool.Alloc();
		if (!pMemory)
			return nullptr;
		PanelMessageMap *pMap = new (pMemory) PanelMessageMap();
		m_Maps.emplace(symbol, pMap);
		return pMap;
	}

private:
	CMemoryPool m_PanelMessageMapPool;
	CSymbolTable m_Names;
	std::map<UtlSymId_t, PanelMessageMap *> m_Maps;
};

// Made on first use; the maps it hands out live until the module unloads.
CPanelMessageMapDictionary &PanelMessageMaps()
{
	static CPanelMessageMapDictionary s_Dictionary;
	return s_Dictionary;
}
} // namespace

PanelMessageMap *FindOrAddPanelMessageMap(const char *pszClassName)
{
	return PanelMessageMaps().Find(pszClassName, true);
}

PanelMessageMap *FindPanelMessageMap(const char *pszClassName)
{
	return PanelMessageMaps().Find(pszClassName, false);
}

PanelMessageMap *RegisterPanelMessageMap(const char *pszClassName, const char *pszBaseClassName)
{
	PanelMessageMap *pMap = FindOrAddPanelMessageMap(pszClassName);
	if (!pMap)
		return nullptr;
	pMap->m_pszClassName = StripPanelClassPrefix(pszClassName);
	if (pszBaseClassName && pszBaseClassName[0])
		pMap->m_pBaseMap = FindOrAddPanelMessageMap(pszBaseClassName);
	return pMap;
}
} // namespace qgui
