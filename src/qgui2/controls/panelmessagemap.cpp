#include "qgui2/controls/panelmessagemap.h"

#include "qgui2/controls/panelclassmapdictionary.h"

namespace qgui
{
namespace
{
// Made on first use; the maps it hands out live until the module unloads.
CPanelClassMapDictionary<PanelMessageMap> &PanelMessageMaps()
{
	static CPanelClassMapDictionary<PanelMessageMap> s_Dictionary("CPanelMessageMapDictionary::m_PanelMessageMapPool");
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
	return PanelMessageMaps().Register(pszClassName, pszBaseClassName);
}
} // namespace qgui
