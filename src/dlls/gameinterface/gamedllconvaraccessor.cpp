#include "dlls/gameinterface/gamedllconvaraccessor.h"

#include "dlls/gameinterface/servergamedll.h"
#include "interfaces/iqenginecvar.h"

bool CGameDLL_ConVarAccessor::RegisterConCommandBase(ConCommandBase *pEntry)
{
	pEntry->AddFlags(FCVAR_SERVER_LIBRARY);
	bool bShared = pEntry->IsFlagSet(FCVAR_SHARED_VALUE);
	ConVar *pVar = pEntry->IsCommand() ? nullptr : static_cast<ConVar *>(pEntry);

	pEntry->SetNextEntry(nullptr);
	g_pCVar->RegisterConCommandBase(pEntry);

	// A variable defined in both game libraries starts from its default when the
	// engine holds no value for it.
	const char *pszValue = g_pCVar->GetHeldValue(pEntry->GetName());
	if (!pszValue && bShared && pVar)
		pszValue = pVar->GetDefault();
	if (pszValue && pVar)
		pVar->SetValueString(pszValue);
	return true;
}
