// The dictionaries of panel classes' message maps and animation maps: each
// class's map is made empty on its first request, may be given its base class's
// map, and is the same object on every later request. Message maps are found
// without regard to case and to a leading "qgui::"; animation maps by the exact
// name. Also the maps qgui::EditablePanel answers for itself and for the
// subclasses that declare none of their own.
#pragma once

struct PanelMessageMap
{
	const char *m_pszClassName = nullptr;
	PanelMessageMap *m_pBaseMap = nullptr;
};

struct PanelAnimationMap
{
	const char *m_pszClassName = nullptr;
	PanelAnimationMap *m_pBaseMap = nullptr;
};

// The map keeps the class name of its first request.
PanelMessageMap *FindOrAddPanelMessageMap(const char *pszClassName);
PanelAnimationMap *FindOrAddPanelAnimationMap(const char *pszClassName);
// The number of classes each dictionary holds.
int PanelMessageMapCount();
int PanelAnimationMapCount();

// The message map of "EditablePanel", fetched on the first call and kept.
PanelMessageMap *EditablePanelMessageMap();
// The animation map of "EditablePanel", fetched on every call.
PanelAnimationMap *EditablePanelAnimationMap();
