// Where a player spawns: the next co-operative or deathmatch spot, the level's
// named start spot or its first "info_player_start", else the world.
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"

EHANDLE g_pLastSpawnSpot;

namespace
{

constexpr float SPAWN_TELEFRAG_RADIUS = 128.0f;
constexpr float SPAWN_TELEFRAG_DAMAGE = 300.0f;

CBaseEntity *NextOfClass(CBaseEntity *pStart, const char *pszClassName)
{
	return gEntList.FindEntityByClassname(pStart, pszClassName);
}

CBaseEntity *FindCoopSpot()
{
	CBaseEntity *pSpot = NextOfClass(g_pLastSpawnSpot.Get(), "info_player_coop");
	return pSpot ? pSpot : NextOfClass(g_pLastSpawnSpot.Get(), "info_player_start");
}

// The deathmatch spot after the given one, wrapping to the first; null when
// the level has none.
CBaseEntity *NextDeathmatchSpot(CBaseEntity *pSpot)
{
	CBaseEntity *pNext = NextOfClass(pSpot, "info_player_deathmatch");
	return pNext ? pNext : NextOfClass(nullptr, "info_player_deathmatch");
}

bool IsUsableDeathmatchSpot(CBaseEntity *pSpot, CBasePlayer *pPlayer)
{
	return g_pGameRules->IsSpawnPointValid(pSpot, pPlayer) && pSpot->GetAbsOrigin() != Vector(0, 0, 0);
}

// Every other player standing within reach of the spot is killed off it.
void ClearSpot(CBaseEntity *pSpot, CBasePlayer *pPlayer)
{
	CBaseEntity *pWorld = GetWorldEntity();
	for (CBaseEntity *pEntity = gEntList.FindEntityInSphere(nullptr, pSpot->GetAbsOrigin(), SPAWN_TELEFRAG_RADIUS);
		 pEntity; pEntity = gEntList.FindEntityInSphere(pEntity, pSpot->GetAbsOrigin(), SPAWN_TELEFRAG_RADIUS))
	{
		if (pEntity->IsPlayer() && pEntity != pPlayer)
			pEntity->TakeDamage(CTakeDamageInfo(pWorld, pWorld, SPAWN_TELEFRAG_DAMAGE, DMG_GENERIC));
	}
}

// Null when the level has no deathmatch spot.
CBaseEntity *FindDeathmatchSpot(CBasePlayer *pPlayer)
{
	CBaseEntity *pStart = g_pLastSpawnSpot.Get();
	for (int skips = EngineRandomInt(1, 5); skips > 0; --skips)
		pStart = NextDeathmatchSpot(pStart);
	if (!pStart)
		return nullptr;

	CBaseEntity *pSpot = pStart;
	do
	{
		if (IsUsableDeathmatchSpot(pSpot, pPlayer))
			return pSpot;
		pSpot = NextDeathmatchSpot(pSpot);
	} while (pSpot && pSpot != pStart);

	ClearSpot(pStart, pPlayer);
	return pStart;
}

CBaseEntity *FindStartSpot()
{
	const char *pszStartSpot = g_pFrameState ? g_pFrameState->m_pszStartSpot : nullptr;
	if (pszStartSpot && pszStartSpot[0])
	{
		if (CBaseEntity *pNamed = gEntList.FindEntityByName(nullptr, pszStartSpot))
			return pNamed;
	}
	for (CBaseEntity *pSpot = NextOfClass(nullptr, "info_player_start"); pSpot;
		 pSpot = NextOfClass(pSpot, "info_player_start"))
	{
		if (pSpot->HasSpawnFlags(1))
			return pSpot;
	}
	return NextOfClass(nullptr, "info_player_start");
}
} // namespace

CBaseEntity *CBasePlayer::SelectSpawnPoint()
{
	CBaseEntity *pSpot = nullptr;
	if (g_pGameRules && g_pGameRules->IsCoOp())
		pSpot = FindCoopSpot();
	else if (g_pGameRules && g_pGameRules->IsDeathmatch())
		pSpot = FindDeathmatchSpot(this);
	if (!pSpot)
		pSpot = FindStartSpot();

	if (!pSpot)
	{
		Warning("PutClientInServer: no info_player_start on level\n");
		return GetWorldEntity();
	}
	g_pLastSpawnSpot = pSpot;
	return pSpot;
}
