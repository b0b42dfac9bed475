/*
 * Reads a client's console settings through the engine server to tell whether that client predicts
 * its weapons.
 */
#include "dlls/entities/simulation/playersimulation.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

#include <cstdlib>

namespace
{
bool ClientSettingIsOn(int playerIndex, const char *pszName)
{
	const char *pszValue = g_pEngineServer ? g_pEngineServer->GetClientConVarValue(playerIndex, pszName) : nullptr;
	// With no engine server, a null value or non-numeric text, the setting counts as off.
	return pszValue && std::atoi(pszValue) != 0;
}
} // namespace

bool Player_PredictsWeapons(int playerIndex)
{
	return ClientSettingIsOn(playerIndex, "cl_predict") && ClientSettingIsOn(playerIndex, "cl_predictweapons");
}
