#include "qgui2/controls/panelmaps.h"

#include <map>
#include <memory>
#include <string>

namespace
{
template <class Map> std::map<std::string, std::unique_ptr<Map>> &Dictionary()
{
	static std::map<std::string, std::unique_ptr<Map>> s_Maps;
	return s_Maps;
}

template <class Map> Map *FindOrAdd(const char *pszClassName)
{
	auto &maps = Dictionary<Map>();
	const std::string name = pszClassName ? pszClassName : "";
	auto it = maps.find(name);
	if (it == maps.end())
	{
		it = maps.emplace(name, std::make_unique<Map>()).first;
		it->second->m_pszClassName = it->first.c_str();
	}
	return it->second.get();
}
} // namespace

PanelMessageMap *FindOrAddPanelMessageMap(const char *pszClassName)
{
	return FindOrAdd<PanelMessageMap>(pszClassName);
}

PanelAnimationMap *FindOrAddPanelAnimationMap(const char *pszClassName)
{
	return FindOrAdd<PanelAnimationMap>(pszClassName);
}

int PanelMessageMapCount()
{
	return static_cast<int>(Dictionary<PanelMessageMap>().size());
}

int PanelAnimationMapCount()
{
	return static_cast<int>(Dictionary<PanelAnimationMap>().size());
}
