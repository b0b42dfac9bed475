/*
 * Flags each console entry as the client library's and clears its next link before the engine's
 * console takes it.
 */
#include "cl_dll/clientframework/dllconvaraccessor.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqenginecvar.h"

bool CDLL_ConVarAccessor::RegisterConCommandBase(ConCommandBase *pEntry)
{
	pEntry->AddFlags(FCVAR_CLIENT_LIBRARY);
	pEntry->SetNextEntry(nullptr);
	g_pCVar->RegisterConCommandBase(pEntry);
	return true;
}
