/*
 * Resolves an edict to its player's information view, null when it holds no player, and registers
 * the object under two interface names.
 */
#include "dlls/gameinterface/plugins/playerinfomanager.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/interface/interface.h"

IPlayerInfo *CPlayerInfoManager::GetPlayerInfo(entityslot_t *pEdict)
{
	CBasePlayer *pPlayer = ToBasePlayer(EntityFromEdict(pEdict));
	return pPlayer ? pPlayer->GetPlayerInfo() : nullptr;
}

CServerFrameState *CPlayerInfoManager::GetGlobalVars()
{
	return g_pFrameState;
}

namespace
{
CPlayerInfoManager g_PlayerInfoManager;

void *CreatePlayerInfoManager()
{
	// The cast comes before the type is lost to void, so the pointer handed out addresses the
	// IPlayerInfoManager part.
	return static_cast<IPlayerInfoManager *>(&g_PlayerInfoManager);
}

InterfaceRegistration g_PlayerInfoManagerV1Registration(CreatePlayerInfoManager, IFACE_NAME_PLAYER_INFO_V1);
InterfaceRegistration g_PlayerInfoManagerRegistration(CreatePlayerInfoManager, IFACE_NAME_PLAYER_INFO);
} // namespace
