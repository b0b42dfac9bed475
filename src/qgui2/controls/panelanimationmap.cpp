#include "qgui2/controls/panelanimationmap.h"

#include "ostrum0/dbg.h"
#include "ostrum1/containers/mempool.h"
#include "ostrum1/containers/symboltable.h"
#include "qgui2/controls/panelanimationconverters.h"

#include <map>
#include <new>
#include <strings.h>

namespace qgui
{
namespace
{
const char *StripAnimationClassPrefix(const char *pszClassName)
{
	if (!pszClassName)
		return "";
	return strncasecmp(pszClassName, "qgui::", 6) == 0 ? pszClassName + 6 : pszClassName;
}

// Every class's animation map, keyed by the case-insensitive symbol of its
// name, in the order of the symbols. The maps come from a pool and live as
// long as the module.
class CPanelAnimationMapDictionary
{
public:
	CPanelAnimationMapDictionary()
		: m_PanelAnimationMapPool(static_cast<int>(sizeof(PanelAnimationMap)), 32, PoolGrowIncreasing,
								  "CPanelAnimationMapDictionary::m_PanelAnimationMapPool"),
		  m_Names(0, 32, true)
	{
	}
	// At the module's unload: the maps go back to the pool before it closes.
	~CPanelAnimationMapDictionary()
	{
		for (const auto &entry : m_Maps)
		{
			entry.second->~PanelAnimationMap();
			m_PanelAnimationMapPool.Free(entry.second);
		}
	}
	CPanelAnimationMapDictionary(const CPanelAnimationMapDictionary &) = delete;
	CPanelAnimationMapDictionary &operator=(const CPanelAnimationMapDictionary &) = delete;

	PanelAnimationMap *Find(const char *pszClassName, bool bCreate)
	{
		const char *pszName = StripAnimationClassPrefix(pszClassName);
		const CUtlSymbol symbol = bCreate ? m_Names.AddString(pszName) : m_Names.Find(pszName);
		if (!symbol.IsValid())
			return nullptr;
		const auto it = m_Maps.find(symbol);
		if (it != m_Maps.end())
			return it->second;
		if (!bCreate)
			return nullptr;
		// The default converters exist once any class has a map.
		EnsureDefaultPanelAnimationConverters();
		void *pMemory = m_PanelAnimationMapPool.Alloc();
		if (!pMemory)
			return nullptr;
		PanelAnimationMap *pMap = new (pMemory) PanelAnimationMap();
		m_Maps.emplace(symbol, pMap);
		return pMap;
	}

	template <class Fn> void ForEach(Fn fn) const
	{
		for (const auto &entry : m_Maps)
			fn(entry.second);
	}

private:
	CMemoryPool m_PanelAnimationMapPool;
	CSymbolTable m_Names;
	std::map<UtlSymId_t, PanelAnimationMap *> m_Maps;
};

CPanelAnimationMapDictionary &PanelAnimationMaps()
{
	static CPanelAnimationMapDictionary s_Dictionary;
	return s_Dictionary;
}

void PrintPanelAnimationEntries(const PanelAnimationMap *pMap)
{
	if (pMap->m_pszClassName)
		Msg("%s\n", pMap->m_pszClassName);
	for (const PanelAnimationMapEntry &entry : pMap->m_Entries)
		Msg("  %s %s\n", entry.m_pszType ? entry.m_pszType : "", entry.m_pszScriptName ? entry.m_pszScriptName : "");
}
} // namespace

PanelAnimationMap *FindOrAddPanelAnimationMap(const char *pszClassName)
{
	return PanelAnimationMaps().Find(pszClassName, true);
}

PanelAnimationMap *FindPanelAnimationMap(const char *pszClassName)
{
	return PanelAnimationMaps().Find(pszClassName, false);
}

PanelAnimationMap *RegisterPanelAnimationMap(const char *pszClassName, const char *pszBaseClassName)
{
	PanelAnimationMap *pMap = FindOrAddPanelAnimationMap(pszClassName);
	if (!pMap)
		return nullptr;
	pMap->m_pszClassName = StripAnimationClassPrefix(pszClassName);
	if (pszBaseClassName && pszBaseClassName[0])
		pMap->m_pBaseMap = FindOrAddPanelAnimationMap(pszBaseClassName);
	return pMap;
}

void AddPanelAnimationVariable(PanelAnimationMap *pMap, const char *pszScriptName, const char *pszVariable,
							   const char *pszType, const char *pszDefault, void *(*pfnAccess)(Panel *),
							   std::size_t nBufferSize)
{
	if (!pMap)
		return;
	PanelAnimationMapEntry entry;
	entry.m_pszScriptName = pszScriptName;
	entry.m_pszVariable = pszVariable;
	entry.m_pszType = pszType;
	entry.m_pszDefault = pszDefault;
	entry.m_pfnAccess = pfnAccess;
	entry.m_nBufferSize = nBufferSize;
	pMap->m_Entries.push_back(entry);
}

void PrintPanelAnimationMap(const char *pszClassName)
{
	if (!pszClassName || !pszClassName[0])
	{
		PanelAnimationMaps().ForEach([](const PanelAnimationMap *pMap) { PrintPanelAnimationEntries(pMap); });
		return;
	}
	const PanelAnimationMap *pMap = FindPanelAnimationMap(pszClassName);
	if (!pMap)
	{
		Msg("No such Panel Animation class %s\n", pszClassName);
		return;
	}
	for (; pMap; pMap = pMap->m_pBaseMap)
		PrintPanelAnimationEntries(pMap);
}
} // namespace qgui
