// The dictionaries of panel classes' message maps and animation maps: each
// class's map is made empty on its first request, may be given its base class's
// map, and is the same object on every later request.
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

PanelMessageMap *FindOrAddPanelMessageMap(const char *pszClassName);
PanelAnimationMap *FindOrAddPanelAnimationMap(const char *pszClassName);
// The number of classes each dictionary holds.
int PanelMessageMapCount();
int PanelAnimationMapCount();
