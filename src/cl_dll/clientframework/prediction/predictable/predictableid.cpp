/*
 * Forwards to the inherited key functions that fill in the identity and restart the instance
 * counters.
 */
#include "cl_dll/clientframework/prediction/predictable/predictableid.h"

void CPredictableId::Init(int player, int command, const char *pszClassName, const char *pszModuleName, int line)
{
	Assign(player, command, pszClassName, pszModuleName, line);
}

void CPredictableId::ResetInstanceCounters()
{
	ResetCommandCounters();
}
