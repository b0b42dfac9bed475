// The rules' answers for pick-up items: single player never brings a taken item
// back; multiplayer brings every item back after ITEM_RESPAWN_SECONDS unless it
// was handed out (the no-respawn spawn flag).
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/gameinterface/items/item.h"

namespace
{
constexpr float ITEM_RESPAWN_SECONDS = 30.0f;
constexpr float ITEM_NEVER_RESPAWNS = -1.0f;
} // namespace

int CSingleplayRules::ItemShouldRespawn(CItem *)
{
	return GR_ITEM_RESPAWN_NO;
}

float CSingleplayRules::ItemRespawnTime(CItem *)
{
	return ITEM_NEVER_RESPAWNS;
}

Vector CSingleplayRules::ItemRespawnSpot(CItem *pItem)
{
	return pItem->GetAbsOrigin();
}

int CMultiplayRules::ItemShouldRespawn(CItem *pItem)
{
	return pItem->HasSpawnFlags(kItemFlagNoRespawn) ? GR_ITEM_RESPAWN_NO : GR_ITEM_RESPAWN_YES;
}

float CMultiplayRules::ItemRespawnTime(CItem *)
{
	return ITEM_RESPAWN_SECONDS;
}

Vector CMultiplayRules::ItemRespawnSpot(CItem *pItem)
{
	return pItem->GetAbsOrigin();
}
