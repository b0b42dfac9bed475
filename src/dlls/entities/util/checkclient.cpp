/*
 * One player at a time stands for all players in the visibility checks, and the queries first go
 * through UTIL_GetCurrentCheckClient, which moves on to another client when its interval has
 * passed. Choosing a client loads the set of its eye's cluster into the shared state, and the
 * queries test points or boxes against that set. A second set holds what the client reported
 * seeing beyond it. The entity walk at the end keeps a separate set for its own viewer.
 */
#include "dlls/entities/util/checkclient.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/gamesystem.h"
#include "interfaces/edict.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"

#include <cstring>

ConVar sv_strict_notarget("sv_strict_notarget", "0", 0,
						  "If set, notarget will cause entities to never think they are in the pvs");

namespace
{
constexpr float CHECK_CLIENT_INTERVAL = 0.1f;

// The state of the visibility checks, reset when a level starts.
class CCheckClient final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override
	{
		// No cluster counts as cached and the last check lies before time 0, so the first query of
		// the level chooses a client: at time 0 the elapsed time is 1 second, above the 0.1
		// interval.
		m_nCachedCluster = -1;
		m_nLastCheckClient = 1;
		m_flLastCheckTime = -1.0f;
		m_bNotVisiblePVSSet = false;
	}

	unsigned char m_CheckPVS[PVS_BYTES] = {};
	unsigned char m_NotVisiblePVS[PVS_BYTES] = {};
	int m_nCachedCluster = -1;
	int m_nLastCheckClient = 1;
	float m_flLastCheckTime = -1.0f;
	bool m_bNotVisiblePVSSet = false;
};

CCheckClient g_CheckClient;
// The viewer's set of the walk of UTIL_EntitiesInPVS.
unsigned char g_EntitiesInPVS[PVS_BYTES];

entityslot_t *ClientSlot(int index)
{
	entityslot_t *pEdict = g_pEngineServer ? g_pEngineServer->EdictOfIndex(index) : nullptr;
	return pEdict && !pEdict->IsFree() ? pEdict : nullptr;
}

CBaseEntity *SlotEntity(entityslot_t *pEdict)
{
	return pEdict && pEdict->GetUnknown() ? pEdict->GetUnknown()->GetBaseEntity() : nullptr;
}

void LoadEyeCluster(CBaseEntity *pPlayer)
{
	int cluster = g_pEngineServer->GetClusterForOrigin(pPlayer->EyePosition());
	// The set depends on the cluster alone, so a player moving within one cluster costs no new
	// fetch.
	if (cluster == g_CheckClient.m_nCachedCluster)
		return;
	g_CheckClient.m_nCachedCluster = cluster;
	memset(g_CheckClient.m_CheckPVS, 0, sizeof(g_CheckClient.m_CheckPVS));
	g_pEngineServer->GetPVSForCluster(cluster, sizeof(g_CheckClient.m_CheckPVS), g_CheckClient.m_CheckPVS);
}

entityslot_t *FindClientIn(entityslot_t *pEdict, const unsigned char *pSet)
{
	// Must come before the test against the set: this call may choose another client and refill
	// the buffer that pSet points to.
	entityslot_t *pClient = UTIL_GetCurrentCheckClient();
	if (!pClient)
		return nullptr;
	CBaseEntity *pPlayer = SlotEntity(pClient);
	// In strict mode a client that sight ignores sees nothing. Otherwise such a client, which can
	// be chosen when no other is eligible, is still tested.
	if ((!pPlayer || (pPlayer->GetFlags() & FL_IGNORED_BY_SIGHT)) && sv_strict_notarget.GetBool())
		return nullptr;
	CBaseEntity *pEntity = SlotEntity(pEdict);
	if (!pEntity)
		return pClient;
	return g_pEngineServer->CheckOriginInPVS(pEntity->EyePosition(), pSet, PVS_BYTES) ? pClient : nullptr;
}
} // namespace

// Walks the slots in a circle from the one after the last client and takes the first player that
// sight does not ignore. With 4 clients and a last client of 3 the order is 4, 1, 2, 3. The last
// client ends the walk whatever its state, so the loop stops even on an empty server.
int UTIL_GetNewCheckClient(int lastCheckClient)
{
	int clients = g_pFrameState ? g_pFrameState->m_nMaxClients : 0;
	if (clients < 1 || !g_pEngineServer)
		return lastCheckClient;
	int last = lastCheckClient < 1 ? 1 : lastCheckClient > clients ? clients : lastCheckClient;
	int index = last == clients ? 1 : last + 1;
	CBaseEntity *pChosen = nullptr;
	for (;; index = index == clients ? 1 : index + 1)
	{
		if (!ClientSlot(index))
		{
			if (index == last)
				break;
			continue;
		}
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(index);
		if (index == last)
		{
			pChosen = pPlayer;
			break;
		}
		if (pPlayer && !(pPlayer->GetFlags() & FL_IGNORED_BY_SIGHT))
		{
			// Another client takes over, so the view reported by the former one no longer applies.
			// When the walk comes back to the last client, that view is kept.
			memset(g_CheckClient.m_NotVisiblePVS, 0, sizeof(g_CheckClient.m_NotVisiblePVS));
			g_CheckClient.m_bNotVisiblePVSSet = false;
			pChosen = pPlayer;
			break;
		}
	}
	if (pChosen)
		LoadEyeCluster(pChosen);
	return index;
}

entityslot_t *UTIL_GetCurrentCheckClient()
{
	float elapsed = CurrentTime() - g_CheckClient.m_flLastCheckTime;
	// A negative elapsed time means that the clock went back; choosing at once avoids waiting for
	// it to catch up.
	if (elapsed >= CHECK_CLIENT_INTERVAL || elapsed < 0.0f)
	{
		g_CheckClient.m_nLastCheckClient = UTIL_GetNewCheckClient(g_CheckClient.m_nLastCheckClient);
		g_CheckClient.m_flLastCheckTime = CurrentTime();
	}
	// Looked up on each call, since the client may have left its slot since it was chosen.
	entityslot_t *pClient = ClientSlot(g_CheckClient.m_nLastCheckClient);
	return SlotEntity(pClient) ? pClient : nullptr;
}

entityslot_t *UTIL_FindClientInPVS(entityslot_t *pEdict)
{
	return FindClientIn(pEdict, g_CheckClient.m_CheckPVS);
}

entityslot_t *UTIL_FindClientInVisibilityPVS(entityslot_t *pEdict)
{
	return FindClientIn(pEdict, g_CheckClient.m_NotVisiblePVS);
}

bool UTIL_IsNotVisiblePVSSet()
{
	return g_CheckClient.m_bNotVisiblePVSSet;
}

void UTIL_SetClientVisibilityPVS(entityslot_t *pClient, const unsigned char *pPVS, int pvsSize)
{
	// A report from another client is dropped, as its view would be compared with the wrong eye's
	// set.
	if (!pClient || !pPVS || pClient != UTIL_GetCurrentCheckClient())
		return;
	int size = pvsSize < 0 ? 0 : pvsSize > PVS_BYTES ? PVS_BYTES : pvsSize;
	g_CheckClient.m_bNotVisiblePVSSet = false;
	for (int i = 0; i < size; ++i)
	{
		// Keeps the clusters in the reported view but outside the eye's set: 0110 reported against
		// 0010 leaves 0100. The flag below follows the reported bytes, so it is set even when
		// nothing is left over.
		g_CheckClient.m_NotVisiblePVS[i] = pPVS[i] & ~g_CheckClient.m_CheckPVS[i];
		g_CheckClient.m_bNotVisiblePVSSet |= pPVS[i] != 0;
	}
}

CBaseEntity *UTIL_FindClientInPVSBox(const Vector &mins, const Vector &maxs)
{
	CBaseEntity *pPlayer = SlotEntity(UTIL_GetCurrentCheckClient());
	if (!pPlayer)
		return nullptr;
	return g_pEngineServer->CheckBoxInPVS(mins, maxs, g_CheckClient.m_CheckPVS, PVS_BYTES) ? pPlayer : nullptr;
}

CBaseEntity *UTIL_EntitiesInPVS(CBaseEntity *pViewer, CBaseEntity *pStart)
{
	if (!g_pEngineServer || !pViewer)
		return nullptr;
	// The set is taken only at the start and stays in the shared buffer for later calls, so
	// starting a second walk replaces the first one's set.
	if (!pStart)
	{
		memset(g_EntitiesInPVS, 0, sizeof(g_EntitiesInPVS));
		int cluster = g_pEngineServer->GetClusterForOrigin(pViewer->EyePosition());
		g_pEngineServer->GetPVSForCluster(cluster, sizeof(g_EntitiesInPVS), g_EntitiesInPVS);
	}
	for (CBaseEntity *pEntity = gEntList.NextEntity(pStart); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (!pEntity->edict())
			continue;
		Vector mins, maxs;
		// The root's box stands for the whole hierarchy, so an attached entity passes or fails
		// together with its root.
		pEntity->GetRootMoveParent()->CollisionProp()->GetWorldSurroundingBounds(&mins, &maxs);
		if (g_pEngineServer->CheckBoxInPVS(mins, maxs, g_EntitiesInPVS, PVS_BYTES))
			return pEntity;
	}
	return nullptr;
}
