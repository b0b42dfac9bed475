/*
 * Keeps the animation maps of panel classes in one dictionary and appends published variables to
 * them. Registering a class names its map and links it to the map of its base, which is made empty
 * if the base has not registered yet. Printing walks either the whole dictionary or one class's
 * chain of base links.
 */
#include "qgui2/controls/panelanimationmap.h"

#include "ostrum0/dbg.h"
#include "qgui2/controls/panelanimationconverters.h"
#include "qgui2/controls/panelclassmapdictionary.h"

namespace qgui
{
namespace
{
// The maps in the order of the name symbols. The default converters exist once any class has a map.
CPanelClassMapDictionary<PanelAnimationMap> &PanelAnimationMaps()
{
	static CPanelClassMapDictionary<PanelAnimationMap> s_Dictionary(
		"CPanelAnimationMapDictionary::m_PanelAnimationMapPool", EnsureDefaultPanelAnimationConverters);
	return s_Dictionary;
}

void PrintPanelAnimationEntries(const PanelAnimationMap *pMap)
{
	// A map made only because a subclass named it as its base has no class name yet, so its
	// entries print without a heading.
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
	return PanelAnimationMaps().Register(pszClassName, pszBaseClassName);
}

void AddPanelAnimationVariable(PanelAnimationMap *pMap, const char *pszScriptName, const char *pszVariable,
							   const char *pszType, const char *pszDefault, void *(*pfnAccess)(Panel *),
							   std::size_t nBufferSize)
{
	if (!pMap)
		return;
	// Only the text pointers are stored, so the strings must outlive the map. A script name added
	// twice makes two entries.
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
	// The class itself comes first, then each base until a map without a base link ends the walk.
	for (; pMap; pMap = pMap->m_pBaseMap)
		PrintPanelAnimationEntries(pMap);
}
} // namespace qgui
