#include "cl_dll/hud/panelmetaclassmgr.h"

#include "game_shared/keptrecords.h"

#include "qgui2/controls/panel.h"

void CPanelMetaClassMgr::LoadMetaClassDefinitionFile(const char *pszFileName)
{
	m_LoadedFiles.emplace_back(pszFileName ? pszFileName : "");
}

qgui::Panel *CPanelMetaClassMgr::CreatePanelMetaClass(const char *pszMetaClassName, int)
{
	KeepRecord(m_Requested, std::string(pszMetaClassName ? pszMetaClassName : ""));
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
