/*
 * Passes level start and end to whatever mode g_pClientMode holds; while that is null, both calls
 * do nothing.
 */
#include "cl_dll/game/modemanager.h"

#include "cl_dll/clientframework/clientmode/clientmodeqdnormal.h"
#include "cl_dll/hud/panelmetaclassmgr.h"

void CQDModeManager::Init()
{
	g_pClientMode = GetClientModeNormal();
	GetPanelMetaClassMgr()->LoadMetaClassDefinitionFile("scripts/qgui_screens.txt");
}

void CQDModeManager::LevelInit(const char *pszNewMap)
{
	if (g_pClientMode)
		g_pClientMode->LevelInit(pszNewMap);
}

void CQDModeManager::LevelShutdown()
{
	if (g_pClientMode)
		g_pClientMode->LevelShutdown();
}

// Built on the first call; later calls return the same object.
CQDModeManager &ModeManager()
{
	static CQDModeManager s_Manager;
	return s_Manager;
}
