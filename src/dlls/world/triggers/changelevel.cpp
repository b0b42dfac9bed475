/*
 * Checks that a level change may happen, tells the entities that stay behind and hands the map and
 * landmark names to the engine. A touch and the "ChangeLevel" input both lead to StartLevelChange,
 * which tests the player against the transition volumes or, where there are none, against what the
 * landmark sees. Activate must run before a change, as it clears the latch that lets only one
 * start and may turn the volume into a wall.
 */
#include "dlls/world/triggers/changelevel.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/createsavegamedata.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/transitionvolume.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <vector>

ENTITY_FACTORY(trigger_changelevel, CChangeLevel);

DATADESC_BEGIN(CChangeLevel)
	DATADESC_ARRAY(m_szMapName, FIELD_CHARACTER, MAX_TRANSITION_NAME + 1),
	DATADESC_ARRAY(m_szLandmarkName, FIELD_CHARACTER, MAX_TRANSITION_NAME + 1),
	DATADESC_OUTPUT(m_OnChangeLevel, "OnChangeLevel"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ChangeLevel", InputChangeLevel),
	DATADESC_CONTACT(TouchChangeLevel),
DATADESC_END(CChangeLevel)

namespace
{
// Copies a map or landmark name into its field, keeping at most 31 characters.
void CopyChangeLevelName(char *pszField, const char *pszValue, const char *pszWhat)
{
	// The limit leaves room for the terminator in the 32-character field: a name of 31 characters
	// is kept whole, one of 40 warns and loses its last 9.
	if (std::strlen(pszValue) > MAX_TRANSITION_NAME)
		Warning("%s name '%s' too long (32 chars)\n", pszWhat, pszValue);
	Q_strncpy(pszField, pszValue, MAX_TRANSITION_NAME + 1);
}

// Whether the box of the entity (its root parent) lies in what the landmark sees.
bool IsSeenFromLandmark(CBaseEntity *pLandmark, CBaseEntity *pEntity)
{
	// The root parent's box stands for the entity, so something attached to a larger object counts
	// as seen when any part of that object's box is in the visible set.
	std::vector<unsigned char> pvs(PVS_BYTES);
	const int cluster = g_pEngineServer->GetClusterForOrigin(pLandmark->GetAbsOrigin());
	const int nPVSBytes = g_pEngineServer->GetPVSForCluster(cluster, PVS_BYTES, pvs.data());
	Vector mins, maxs;
	pEntity->GetRootMoveParent()->CollisionProp()->GetWorldSurroundingBounds(&mins, &maxs);
	return g_pEngineServer->CheckBoxInPVS(mins, maxs, pvs.data(), nPVSBytes);
}

// Without a frame state the map counts as a new game. Loaded games, transitions and background
// maps are not fresh, so the wall flag leaves the volume working there.
bool IsFreshMap()
{
	const MapLoadType_t loadType = g_pFrameState ? g_pFrameState->m_nLoadType : MapLoad_NewGame;
	return loadType != MapLoad_LoadGame && loadType != MapLoad_Transition && loadType != MapLoad_Background;
}
} // namespace

bool CChangeLevel::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "map") == 0)
	{
		CopyChangeLevelName(m_szMapName, pszValue, "Map");
		return true;
	}
	if (Q_stricmp(pszKeyName, "landmark") == 0)
	{
		CopyChangeLevelName(m_szLandmarkName, pszValue, "Landmark");
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CChangeLevel::Spawn()
{
	// Missing names are only reported; the volume is set up all the same. StartLevelChange gives
	// up later if no landmark is found.
	if (!m_szMapName[0])
		Msg("a trigger_changelevel doesn't have a map");
	if (!m_szLandmarkName[0])
		Msg("trigger_changelevel to %s doesn't have a landmark", m_szMapName);
	InitTrigger();
	if (!HasSpawnFlags(kChangeLevelFlagNoTouch))
		m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CChangeLevel::TouchChangeLevel);
}

void CChangeLevel::Activate()
{
	BaseClass::Activate();
	// InitTrigger made this a trigger volume, so both solid flags have to go before it can block
	// movement. The touch function goes too, or bumping into the wall would start the change.
	if (IsFreshMap() && HasSpawnFlags(kChangeLevelFlagWallOnFreshMap))
	{
		PhysicsInitStatic();
		CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID | SOLIDFLAG_TRIGGER);
		m_pfnTouch = nullptr;
		return;
	}
	if (m_szLandmarkName[0])
	{
		if (CBaseEntity *pLandmark = FindLandmark(m_szLandmarkName))
		{
			if (g_pEngineServer->GetClusterForOrigin(pLandmark->GetAbsOrigin()) < 0)
				Warning("trigger_changelevel to map %s has a landmark embedded in solid!\n"
						"This will break level transitions!\n",
						m_szMapName);
			if (g_debug_transitions.GetInt() && !gEntList.FindEntityByClassname(nullptr, "trigger_transition"))
				Warning("Map has no trigger_transition volumes for landmark %s\n", m_szLandmarkName);
		}
	}
	m_bTouched = false;
}

// The names are restored as plain character arrays, so they are terminated again before anything
// reads them as strings. The base's status is passed on unchanged.
int CChangeLevel::Restore(IRestore &restore)
{
	const int status = BaseClass::Restore(restore);
	TerminateRestoredText(m_szMapName);
	TerminateRestoredText(m_szLandmarkName);
	return status;
}

void CChangeLevel::TouchChangeLevel(CBaseEntity *pOther)
{
	if (!pOther->IsPlayer())
		return;
	auto *pPlayer = static_cast<CBasePlayer *>(pOther);
	// Noclip holds back only a player on foot: the vehicle test comes first, so a rider passes
	// whatever the move type.
	if (pPlayer->IsInAVehicle() || pPlayer->GetMoveType() != MOVETYPE_NOCLIP)
		StartLevelChange(pPlayer);
	else
		DevMsg("In level transition: %s %s\n", g_PendingMap, g_PendingLandmark);
}

void CChangeLevel::InputChangeLevel(inputparams_t &params)
{
	if (MaxClients() == 1)
	{
		CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
		// In a one-client game a player who is not alive (life state other than 0) cannot be
		// carried to the next map. With no local player the request still goes on to
		// StartLevelChange.
		if (pPlayer && pPlayer->m_lifeState != 0)
			return;
	}
	StartLevelChange(params.pActivator);
}

void CChangeLevel::StartLevelChange(CBaseEntity *pActivator)
{
	if ((g_pGameRules && g_pGameRules->IsMultiplayer()) || m_bTouched)
		return;
	// Set before the output and the notifications below, so that anything they set off finds the
	// change already started and cannot start another.
	m_bTouched = true;
	// A null or non-player activator, as from a map input, is replaced by the local player for the
	// position tests only. The output still gets the original activator.
	CBaseEntity *pPlayer = pActivator && pActivator->IsPlayer() ? pActivator : UTIL_GetLocalPlayer();
	const TransitionVolumeResult_t inVolume =
		pPlayer ? TestTransitionVolume(pPlayer, m_szLandmarkName) : TRANSITION_NO_VOLUME;
	// A transition volume settles the matter by itself: outside refuses, inside skips the
	// visibility test. Only where no volume exists does the landmark's view decide, and with no
	// player at all neither test applies.
	if (inVolume == TRANSITION_OUTSIDE)
	{
		DevMsg(2, "Player isn't in the transition volume %s, aborting\n", m_szLandmarkName);
		return;
	}
	CBaseEntity *pLandmark = FindLandmark(m_szLandmarkName);
	if (!pLandmark)
		return;
	if (inVolume == TRANSITION_NO_VOLUME && pPlayer && !IsSeenFromLandmark(pLandmark, pPlayer))
	{
		Warning("Player isn't in the landmark's (%s) PVS, aborting\n", m_szLandmarkName);
		return;
	}
	g_nPendingTransitionDebug = 0;
	Q_strncpy(g_PendingLandmark, m_szLandmarkName, sizeof(g_PendingLandmark));
	Q_strncpy(g_PendingMap, m_szMapName, sizeof(g_PendingMap));
	m_hActivator = pActivator;
	m_OnChangeLevel.FireOutput(pActivator, this);
	// Comes before the engine call, while the entities of this map are still there to react.
	NotifyEntitiesOutsideTransition();
	if (g_debug_transitions.GetInt())
	{
		Msg("CHANGE LEVEL: %s %s\n", g_PendingMap, g_PendingLandmark);
		RehearseLevelChange();
		return;
	}
	g_pEngineServer->ChangeLevel(g_PendingMap, g_PendingLandmark);
}

void CChangeLevel::NotifyEntitiesOutsideTransition()
{
	CBaseEntity *pLandmark = nullptr;
	bool bLandmarkLooked = false;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (!(pEntity->ObjectCaps() & FCAP_TRANSITION_NOTIFY_OUTSIDE))
			continue;
		const TransitionVolumeResult_t result = TestTransitionVolume(pEntity, m_szLandmarkName);
		bool bInside = result == TRANSITION_INSIDE;
		if (result == TRANSITION_NO_VOLUME)
		{
			// The landmark is looked up at the first entity that needs it and then reused for the
			// whole walk. The separate flag also remembers a failed lookup; with no landmark, an
			// entity without a volume counts as outside.
			if (!bLandmarkLooked)
			{
				pLandmark = FindLandmark(m_szLandmarkName);
				bLandmarkLooked = true;
			}
			bInside = pLandmark && IsSeenFromLandmark(pLandmark, pEntity);
		}
		if (!bInside)
		{
			variant_t none;
			pEntity->AcceptInput("OutsideTransition", this, this, none, 0);
		}
	}
}

void CChangeLevel::RehearseLevelChange()
{
	// Noted before the scratch save is made and put back before that save is freed, so the frame
	// state cannot be left pointing at freed memory.
	CSaveGameData *pPrevious = g_pFrameState ? g_pFrameState->m_pSaveData : nullptr;
	CSaveGameData *pScratch = CreateSaveGameData(0);
	if (pScratch)
	{
		g_pGameSaveRestoreBlockSet->PreSave(pScratch);
		BuildTransitionList(pScratch);
		g_pGameSaveRestoreBlockSet->PostSave();
		if (g_pFrameState)
			g_pFrameState->m_pSaveData = pPrevious;
		// The tokens go first, because their pointer is read from the save data freed next.
		g_pEngineServer->SaveFreeMemory(pScratch->m_pTokens);
		g_pEngineServer->SaveFreeMemory(pScratch);
	}
	// Further touches would otherwise go on calling TouchChangeLevel, since the player is still in
	// this map.
	m_pfnTouch = nullptr;
}
