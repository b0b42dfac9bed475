/*
 * Swaps one meta-class panel for another through the shared manager, destroying the held panel
 * first, so a creation that fails leaves the holder empty.
 */
#include "cl_dll/hud/metaclasspanelholder.h"

#include "cl_dll/hud/panelmetaclassmgr.h"

void CMetaClassPanelHolder::Activate(const char *pszMetaClassName, HPanel parent, int nSortOrder, void *pInitData)
{
	Deactivate();
	m_pPanel = GetPanelMetaClassMgr()->CreatePanelMetaClass(pszMetaClassName, nSortOrder, pInitData, parent);
}

void CMetaClassPanelHolder::Deactivate()
{
	if (!m_pPanel)
		return;
	GetPanelMetaClassMgr()->DestroyPanelMetaClass(m_pPanel);
	m_pPanel = nullptr;
}
