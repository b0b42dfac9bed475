/*
 * Makes and hands out one map per class name from two separate dictionaries, one for message maps
 * and one for animation maps. Both go through the same find-or-add step and differ only in the
 * key: message names are normalised first, animation names are used as they come. The dictionaries
 * own the maps, so callers must not delete the pointers they get.
 */
#include "qgui2/controls/panelmaps.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <strings.h>

namespace
{
// One class's map and the name it was first asked for by.
template <class Map> struct PanelMapEntry_t
{
	// The map's m_pszClassName points into this string, so it must not change while the map is in
	// use.
	std::string m_strClassName;
	std::unique_ptr<Map> m_pMap;
};

template <class Map> std::map<std::string, PanelMapEntry_t<Map>> &Dictionary()
{
	static std::map<std::string, PanelMapEntry_t<Map>> s_Maps;
	return s_Maps;
}

// The message maps' form of a class name: without a leading "qgui::", lower case.
std::string MessageMapKey(const char *pszClassName)
{
	// Both "qgui::EditablePanel" and "EDITABLEPANEL" become "editablepanel".
	constexpr const char *kNamespacePrefix = "qgui::";
	std::string key = pszClassName ? pszClassName : "";
	const size_t nPrefix = std::strlen(kNamespacePrefix);
	if (key.size() >= nPrefix && strncasecmp(key.c_str(), kNamespacePrefix, nPrefix) == 0)
		key.erase(0, nPrefix);
	// The cast to unsigned char matters because tolower is undefined for negative values other
	// than EOF.
	for (char &c : key)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return key;
}

template <class Map> Map *FindOrAdd(const std::string &key, const char *pszClassName)
{
	auto &maps = Dictionary<Map>();
	auto it = maps.find(key);
	if (it == maps.end())
	{
		it = maps.emplace(key, PanelMapEntry_t<Map>{pszClassName ? pszClassName : "", std::make_unique<Map>()}).first;
		// The pointer is taken only once the entry sits in its node: moving a short string can
		// change its c_str(), while std::map nodes stay put.
		it->second.m_pMap->m_pszClassName = it->second.m_strClassName.c_str();
	}
	return it->second.m_pMap.get();
}
} // namespace

PanelMessageMap *FindOrAddPanelMessageMap(const char *pszClassName)
{
	return FindOrAdd<PanelMessageMap>(MessageMapKey(pszClassName), pszClassName);
}

PanelAnimationMap *FindOrAddPanelAnimationMap(const char *pszClassName)
{
	// A null name shares the map of the empty name.
	return FindOrAdd<PanelAnimationMap>(pszClassName ? pszClassName : "", pszClassName);
}

int PanelMessageMapCount()
{
	return static_cast<int>(Dictionary<PanelMessageMap>().size());
}

int PanelAnimationMapCount()
{
	return static_cast<int>(Dictionary<PanelAnimationMap>().size());
}

PanelMessageMap *EditablePanelMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("EditablePanel");
	return s_pMap;
}

PanelAnimationMap *EditablePanelAnimationMap()
{
	return FindOrAddPanelAnimationMap("EditablePanel");
}
