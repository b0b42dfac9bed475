#include "cl_dll/clientframework/gamerules/gamerulescreation.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/gamerules/c_singleplayrules.h"
#include "game_shared/gamerulesregistration.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineclientstringtable.h"
#include "ostrum0/dbg.h"

#include <cstring>
#include <string>

namespace
{
IQStringTable *g_pGameRulesCreation = nullptr;

// The engine gives every level string tables of its own, so the hooked table
// is forgotten when the level ends and the next level's is hooked afresh; the
// rules object made from the table goes when the library shuts down.
class CGameRulesCreationSystem final : public CAutoGameSystem
{
public:
	void Shutdown() override { delete GameRules(); }
	void LevelShutdownPostEntity() override { g_pGameRulesCreation = nullptr; }
};

CGameRulesCreationSystem g_GameRulesCreationSystem;

// The class name the string carries: its user data, read no further than its
// length and its first zero byte, or the string itself when it has none.
std::string ClassNameOfString(IQStringTable *pTable, int nStringIndex, const char *pszString)
{
	int nLength = 0;
	const void *pData = pTable ? pTable->GetStringUserData(nStringIndex, &nLength) : nullptr;
	if (pData && nLength > 0)
	{
		const char *pszData = static_cast<const char *>(pData);
		return std::string(pszData, strnlen(pszData, static_cast<size_t>(nLength)));
	}
	return pszString ? pszString : "";
}

void CreateFallbackRules()
{
	new C_SingleplayRules;
}
} // namespace

void OnGameRulesCreationStringChanged(void *, IQStringTable *pTable, int nStringIndex, const char *pszString,
									  const void *)
{
	delete GameRules();

	const std::string className = ClassNameOfString(pTable, nStringIndex, pszString);
	const GameRulesRegistration *pRegistration = FindGameRulesRegistration(className.c_str());
	if (!pRegistration)
	{
		Warning("OnGameRulesCreationStringChanged: missing gamerules class '%s' on the client\n", className.c_str());
		CreateFallbackRules();
		return;
	}
	pRegistration->Create();
	if (!GameRules())
	{
		Warning("OnGameRulesCreationStringChanged: game rules entity (%s) not created\n", className.c_str());
		CreateFallbackRules();
	}
}

void InstallGameRulesCreationCallback()
{
	if (!g_pNetworkStringTables)
		return;
	IQStringTable *pTable = g_pNetworkStringTables->FindTable("GameRulesCreation");
	if (!pTable || pTable == g_pGameRulesCreation)
		return;
	g_pGameRulesCreation = pTable;
	g_pNetworkStringTables->SetStringChangedCallback(pTable, nullptr, OnGameRulesCreationStringChanged);
	for (int nIndex = 0; nIndex < pTable->GetNumStrings(); ++nIndex)
		OnGameRulesCreationStringChanged(nullptr, pTable, nIndex, pTable->GetString(nIndex), nullptr);
}
