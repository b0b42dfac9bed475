/*
 * Ties the current rules to the lifetime of one object: construction publishes it in g_pGameRules
 * and clears pending multi-damage, and destruction withdraws it. While it lives, the frame hook
 * runs the derived class's Think, and the methods here give base answers that derived rules may
 * override. EndGameFrame watches the shared multi-damage record for damage nobody applied.
 */
#include "dlls/gameinterface/gamerules/gamerules.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/spawnclearance.h"
#include "dlls/gameinterface/voicegamemgr.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/ammodef.h"
#include "game_shared/multidamage.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

CGameRules *g_pGameRules = nullptr;
bool g_bIsGameOver = false;

namespace
{
const char *ClassnameOrNone(CBaseEntity *pEntity)
{
	// The result goes to a %s format, which needs a real string even when there is no entity.
	return pEntity ? pEntity->GetClassname() : "(null)";
}
} // namespace

CGameRules::CGameRules()
{
	g_pGameRules = this;
	// Without frame state the voice manager is set up for one client.
	g_VoiceGameMgr.Init(GameVoiceHelper(), g_pFrameState ? g_pFrameState->m_nMaxClients : 1);
	ClearMultiDamage();
}

bool CGameRules::ClientCommand(const char *pszCommand, CBasePlayer *pPlayer)
{
	return pPlayer && pPlayer->IsPlayer() && g_VoiceGameMgr.ClientCommand(pPlayer, pszCommand);
}

CGameRules::~CGameRules()
{
	// If newer rules have already taken the pointer, destroying the older object must leave it
	// alone.
	if (g_pGameRules == this)
		g_pGameRules = nullptr;
}

void CGameRules::FrameUpdatePostEntityThink()
{
	CVProfScope scope("CGameRules::FrameUpdatePostEntityThink", "Game");
	Think();
}

const ViewVectors *CGameRules::GetViewVectors() const
{
	return &DefaultViewVectors();
}

const ViewVectors &GameViewVectors()
{
	return g_pGameRules ? *g_pGameRules->GetViewVectors() : DefaultViewVectors();
}

float CGameRules::GetAmmoDamage(CBaseEntity *pAttacker, CBaseEntity *, int ammoType)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	bool byPlayer = pAttacker && pAttacker->IsPlayer();
	return static_cast<float>(byPlayer ? pAmmoDef->PlayerDamage(ammoType) : pAmmoDef->NpcDamage(ammoType));
}

void CGameRules::EndGameFrame()
{
	CBaseEntity *pTarget = g_MultiDamage.GetTarget();
	if (!pTarget)
		return;
	Warning("Unapplied multidamage left in the system:\nTarget: %s\nInflictor: %s\nAttacker: %s\nDamage: %.2f\n",
			pTarget->GetClassname(), ClassnameOrNone(g_MultiDamage.GetInflictor()),
			ClassnameOrNone(g_MultiDamage.GetAttacker()), static_cast<double>(g_MultiDamage.GetDamage()));
	// Clearing keeps stale damage from being reported again next frame.
	ClearMultiDamage();
}

float CGameRules::WeaponTraceEntity(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								   traceresult_t *pTrace)
{
	UTIL_TraceEntity(pEntity, start, end, mask, pTrace);
	// The sweep itself costs no damage, so the full fraction is left.
	return 1.0f;
}

bool CGameRules::IsSpawnPointValid(CBaseEntity *pSpot, CBasePlayer *pPlayer)
{
	// The spot's own condition comes first; the search for nearby players runs only when it
	// agrees.
	if (!pSpot->IsTriggered(pPlayer))
		return false;
	return !IsOtherPlayerNear(pSpot->GetAbsOrigin(), pPlayer);
}
