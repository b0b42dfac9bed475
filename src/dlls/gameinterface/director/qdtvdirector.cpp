/*
 * Runs a delayed broadcast by recording game events and choosing shots for a moment in the past.
 * SetRelayServer switches the work on; without a relay server, events are not recorded and the
 * frame update returns at once. Each frame refreshes the delay, ranks players and cameras when an
 * analysis is due, and picks a shot once the delayed tick reaches the next shot's tick.
 * LevelInitPostEntity gathers the cameras and restarts these timers.
 */
#include "dlls/gameinterface/director/qdtvdirector.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqdtvserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cmath>

ConVar qdtv_delay("qdtv_delay", "10", FCVAR_NONE, "QDTV broadcast delay in seconds");
ConVar qdtv_viewent("qdtv_viewent", "0", FCVAR_NONE, "QDTV camera entity index");

namespace
{
constexpr const char *QDTV_EVENTS_FILE = "resource/qdtvevents.res";
constexpr float MAX_BROADCAST_DELAY = 90.0f;
// The players and cameras are ranked about twice a second.
constexpr int ANALYSIS_INTERVAL_TICKS = 33;

CQDTVDirector g_QDTVDirector;

int DelayTicks(float delay)
{
	// Adding 0.5 before the cast rounds to the nearest tick, as the delay is not negative.
	return static_cast<int>(delay * SERVER_TICKS_PER_SECOND + 0.5);
}
} // namespace

PUBLISH_INTERFACE_OBJECT(CQDTVDirector, IQDTVDirector, IFACE_NAME_QDTV_DIRECTOR, g_QDTVDirector);

CQDTVDirector &QDTVDirector()
{
	return g_QDTVDirector;
}

void CQDTVDirector::KeyValuesDestroyer::operator()(KeyValues *pEvent) const
{
	// The history's owning pointers free their events through Destroy instead of delete.
	pEvent->Destroy();
}

CQDTVDirector::~CQDTVDirector()
{
	RemoveEventsFromHistory();
}

bool CQDTVDirector::Init()
{
	g_pGameEventManager->LoadEventsFromFile(QDTV_EVENTS_FILE);
	return g_pGameEventManager->AddListener(this, true);
}

void CQDTVDirector::Shutdown()
{
	RemoveEventsFromHistory();
	SetRelayTVCameraManSink(nullptr);
	// The event manager may already be gone at shutdown, unlike in Init.
	if (g_pGameEventManager)
		g_pGameEventManager->RemoveListener(this);
}

void CQDTVDirector::LevelInitPostEntity()
{
	// Only a camera with something to look at can make a shot.
	m_nNumFixedCameras = 0;
	for (CBaseEntity *pCamera = gEntList.FindEntityByClassname(nullptr, "point_viewcontrol");
		 pCamera && m_nNumFixedCameras < MAX_FIXED_CAMERAS;
		 pCamera = gEntList.FindEntityByClassname(pCamera, "point_viewcontrol"))
	{
		CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(pCamera->m_target), nullptr, pCamera);
		if (!pTarget)
		{
			DevMsg("QDTV director: camera %d aims at no entity and is left out\n", pCamera->entindex());
			continue;
		}
		// The two arrays run in parallel: a camera and its target share an index, and skipped
		// cameras leave no gap.
		m_hFixedCameras[m_nNumFixedCameras] = pCamera;
		m_hCameraTargets[m_nNumFixedCameras] = pTarget;
		++m_nNumFixedCameras;
	}
	m_vecViewOrigin = Vector(0.0f, 0.0f, 0.0f);
	// Zero makes the first shot due at once, since the broadcast tick is never below 0.
	m_nNextShotTick = 0;
	m_nNextAnalyzeTick = 0;
	m_iViewEntity = 1;
}

void CQDTVDirector::SetRelayServer(IQDTVServer *pServer)
{
	// Everything is reset before the checks, so a null server or a failed lookup leaves the
	// director off.
	RemoveEventsFromHistory();
	m_pRelayServer = nullptr;
	m_hRelayClient = nullptr;
	SetRelayTVCameraManSink(nullptr);
	if (!pServer)
		return;
	// Slots count from 0 and player indices from 1.
	CBasePlayer *pRelayClient = ToBasePlayer(UTIL_PlayerByIndex(pServer->GetPlayerSlot() + 1));
	if (!pRelayClient || !pRelayClient->pl.relaytv)
	{
		// A broadcast without its pseudo-player stays off; the game goes on.
		Warning("Couldn't find QDTV client player.\n");
		return;
	}
	m_hRelayClient = pRelayClient;
	m_pRelayServer = pServer;
	SetRelayTVCameraManSink(this);
}

int CQDTVDirector::GetDelayedTick()
{
	// May be negative early in a game, unlike m_nBroadcastTick, which stops at 0.
	return g_pFrameState->m_nTickCount - DelayTicks(m_flBroadcastDelay);
}

void CQDTVDirector::RecordEvent(int nTick, KeyValues *pEvent)
{
	// Stores a copy that the history owns; the caller keeps its event.
	m_EventHistory.emplace(nTick, EventPtr(pEvent ? pEvent->DeepCopy() : nullptr));
}

void CQDTVDirector::FireGameEvent(IGameEvent *pEvent)
{
	if (m_pRelayServer)
		RecordEvent(g_pFrameState->m_nTickCount, pEvent);
}

void CQDTVDirector::FrameUpdatePostEntityThink()
{
	if (!m_pRelayServer)
		return;
	// Must come first, as the shot test below reads the broadcast tick it sets.
	RefreshDelay();
	const int tick = g_pFrameState->m_nTickCount;
	// The comparison is strict: an analysis at tick 100 sets 133, so the next runs at 134.
	if (m_nNextAnalyzeTick < tick)
	{
		m_nNextAnalyzeTick = tick + ANALYSIS_INTERVAL_TICKS;
		CollectLivePlayers();
		ScorePlayers();
		ScoreCameras();
	}
	// A shot that fell due on a frame the broadcast skipped, or behind a
	// shortened delay, is taken now.
	if (m_nBroadcastTick >= m_nNextShotTick)
		ChooseNextShot();
}

void CQDTVDirector::RefreshDelay()
{
	const float delay = qdtv_delay.GetFloat();
	// Clamping would let NaN through, so any non-finite setting means no delay; 200 becomes 90.
	m_flBroadcastDelay = std::isfinite(delay) ? std::clamp(delay, 0.0f, MAX_BROADCAST_DELAY) : 0.0f;
	m_nBroadcastTick = std::max(0, g_pFrameState->m_nTickCount - DelayTicks(m_flBroadcastDelay));
}

void CQDTVDirector::DropEventsBefore(int nTick)
{
	// Events at nTick itself stay: with ticks 5, 8 and 12, a call with 8 drops only 5.
	m_EventHistory.erase(m_EventHistory.begin(), m_EventHistory.lower_bound(nTick));
}

void CQDTVDirector::RemoveEventsFromHistory()
{
	m_EventHistory.clear();
}
