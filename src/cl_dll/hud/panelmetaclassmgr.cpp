#include "cl_dll/hud/panelmetaclassmgr.h"

#include "qgui2/controls/panel.h"

void CPanelMetaClassMgr::LoadMetaClassDefinitionFile(const char *pszFileName)
{
	m_LoadedFiles.emplace_back(pszFileName ? pszFileName : "");
}

qgui::Panel *CPanelMetaClassMgr::CreatePanelMetaClass(const char *pszMetaClassName, int)
{
	m_Requested.emplace_back(pszMetaClassName ? pszMetaClassName : "");
	return nullptr;
}

void CPanelMetaClassMgr::DestroyPanelMetaClass(qgui::Panel *pPanel)
{
	delete pPanel;
}

CPanelMetaClassMgr &PanelMetaClassMgr()
{
	static CPanelMetaClassMgr s_Manager;
	return s_Manager;
}
