#include "dlls/gameinterface/gamerules/rulesregistry.h"

#include "dlls/gameinterface/gamerules/gamerules.h"
#include "interfaces/inetworkstringtable.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
CGameRulesRegistration *g_pRegistrations = nullptr;
INetworkStringTable *g_pGameRulesCreation = nullptr;
} // namespace

CGameRulesRegistration::CGameRulesRegistration(const char *pszClassName, Factory factory)
	: m_pszClassName(pszClassName), m_Factory(factory), m_pNext(g_pRegistrations)
{
	g_pRegistrations = this;
}

CGameRulesRegistration *CGameRulesRegistration::Find(const char *pszClassName)
{
	for (CGameRulesRegistration *pEntry = g_pRegistrations; pEntry; pEntry = pEntry->m_pNext)
	{
		if (Q_stricmp(pEntry->m_pszClassName, pszClassName) == 0)
			return pEntry;
	}
	return nullptr;
}

void SetGameRulesCreationTable(INetworkStringTable *pTable)
{
	g_pGameRulesCreation = pTable;
}

void InitGameRules(const char *pszClassName)
{
	if (!pszClassName)
		pszClassName = "";
	delete g_pGameRules;
	g_pGameRules = nullptr;
	CGameRulesRegistration *pRegistration = CGameRulesRegistration::Find(pszClassName);
	if (!pRegistration)
		Error("InitGameRules: missing gamerules class '%s' on the server", pszClassName);
	pRegistration->m_Factory();
	if (!g_pGameRules)
		Error("InitGameRules: game rules entity (%s) not created", pszClassName);
	if (g_pGameRulesCreation)
		g_pGameRulesCreation->AddString("classname", static_cast<int>(std::strlen(pszClassName)) + 1, pszClassName);
}
