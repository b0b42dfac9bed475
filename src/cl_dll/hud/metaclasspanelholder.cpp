#include "cl_dll/hud/metaclasspanelholder.h"

#include "cl_dll/hud/panelmetaclassmgr.h"

void CMetaClassPanelHolder::Activate(const char *pszMetaClassName, qgui::Panel *pParent, int nSortOrder,
									 void *pInitData)
{
	Deactivate();
	m_pPanel = PanelMetaClassMgr().CreatePanelMetaClass(pszMetaClassName, nSortOrder, pInitData, pParent);
}

void CMetaClassPanelHolder::Deactivate()
{
	if (!m_pPanel)
		return;
	PanelMetaClassMgr().DestroyPanelMetaClass(m_pPanel);
	m_pPanel = nullptr;
}
