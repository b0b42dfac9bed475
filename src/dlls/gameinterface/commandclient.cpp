/*
 * Keeps the index of the running command's client in one variable, which the player lookup reads
 * afresh on each call.
 */
#include "dlls/gameinterface/commandclient.h"

#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"

namespace
{
int g_nCommandClientIndex = 0;
} // namespace

int UTIL_GetCommandClientIndex()
{
	return g_nCommandClientIndex;
}

void UTIL_SetCommandClientIndex(int nClientIndex)
{
	g_nCommandClientIndex = nClientIndex;
}

CBasePlayer *UTIL_GetCommandClient()
{
	// Player indices start at 1.
	return g_nCommandClientIndex > 0 ? ToBasePlayer(UTIL_PlayerByIndex(g_nCommandClientIndex)) : nullptr;
}
