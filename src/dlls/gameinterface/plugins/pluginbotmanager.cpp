/*
 * Creates fake clients for plug-ins, prepares them as bots, and hands out a controller only for
 * players that are bot controlled, so a human player's edict gives null.
 */
#include "dlls/gameinterface/plugins/pluginbotmanager.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

namespace
{
constexpr int BOT_TEAM = 0;
} // namespace

IBotController *CPluginBotManager::GetBotController(entityslot_t *pEdict)
{
	CBasePlayer *pPlayer = ToBasePlayer(EntityFromEdict(pEdict));
	return pPlayer && pPlayer->IsBotControlled() ? pPlayer->GetPlayerInfo() : nullptr;
}

entityslot_t *CPluginBotManager::CreateBot(const char *pszName)
{
	entityslot_t *pEdict = g_pEngineServer ? g_pEngineServer->CreateFakeClient(pszName) : nullptr;
	CBasePlayer *pPlayer = pEdict ? ToBasePlayer(EntityFromEdict(pEdict)) : nullptr;
	if (!pPlayer)
	{
		Msg("Failed to create Bot.\n");
		return nullptr;
	}
	// Clearing comes first, since it would wipe the two flags added next; team and items are
	// settled before the spawn.
	pPlayer->ClearFlags();
	pPlayer->AddFlag(FL_PLAYER_CLIENT | FL_BOT);
	pPlayer->ChangeTeam(BOT_TEAM);
	pPlayer->RemoveAllItems(true);
	pPlayer->Spawn();
	return pEdict;
}

PUBLISH_INTERFACE(CPluginBotManager, IBotManager, IFACE_NAME_BOT_CONTROL);
