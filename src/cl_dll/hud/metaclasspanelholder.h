// CMetaClassPanelHolder: owns at most one panel made by the panel meta-class
// manager; a new activation or the holder's end destroys the panel held.
#pragma once

#include "interfaces/qguihandles.h"

namespace qgui
{
class Panel;
}

class CMetaClassPanelHolder
{
public:
	CMetaClassPanelHolder() = default;
	CMetaClassPanelHolder(const CMetaClassPanelHolder &) = delete;
	CMetaClassPanelHolder &operator=(const CMetaClassPanelHolder &) = delete;
	~CMetaClassPanelHolder() { Deactivate(); }

	// Destroys the held panel, then holds a new one of that meta class (none
	// when the manager makes none).
	void Activate(const char *pszMetaClassName, HPanel parent, int nSortOrder, void *pInitData);
	void Deactivate();
	qgui::Panel *GetPanel() const { return m_pPanel; }

private:
	qgui::Panel *m_pPanel = nullptr;
};
