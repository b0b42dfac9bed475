/*
 * Replaces the global rules object through a factory looked up by class name, then publishes that
 * name.
 */
#include "dlls/gameinterface/gamerules/rulesregistry.h"

#include "dlls/gameinterface/gamerules/gamerules.h"
#include "interfaces/iqstringtable.h"
#include "ostrum0/dbg.h"

#include <cstring>

namespace
{
IQStringTable *g_pGameRulesCreation = nullptr;
} // namespace

void SetGameRulesCreationTable(IQStringTable *pTable)
{
	g_pGameRulesCreation = pTable;
}

void InitGameRules(const char *pszClassName)
{
	if (!pszClassName)
		pszClassName = "";
	delete g_pGameRules;
	// Cleared so that the check after Create detects a factory that made nothing.
	g_pGameRules = nullptr;
	const GameRulesRegistration *pRegistration = FindGameRulesRegistration(pszClassName);
	if (!pRegistration)
		Error("InitGameRules: missing gamerules class '%s' on the server", pszClassName);
	pRegistration->Create();
	if (!g_pGameRules)
		Error("InitGameRules: game rules entity (%s) not created", pszClassName);
	// The length includes the terminating zero: "CMultiplayRules" takes 16 bytes.
	if (g_pGameRulesCreation)
		g_pGameRulesCreation->AddString("classname", static_cast<int>(std::strlen(pszClassName)) + 1, pszClassName);
}
