// CQDTVDirector: the automatic camera of the relay-TV broadcast. While a relay
// server is attached it records the server's game events with their ticks,
// ranks the players and the level's fixed cameras twice a second and, whenever
// the broadcast reaches the next shot, picks what it shows: a chase shot on the
// players of a recent hurt or death, a camera-man player's view, a random chase
// shot or the best fixed camera. Each shot goes to the relay server as an event.
#pragma once

#include "dlls/player/relaytvcameraman.h"
#include "game_shared/entitylist/ehandle.h"
#include "game_shared/gamesystem.h"
#include "interfaces/igameevents.h"
#include "interfaces/iqdtvdirector.h"

#include <map>
#include <memory>

class CBasePlayer;

class CQDTVDirector : public CBaseGameSystem,
					  public IQDTVDirector,
					  public IGameEventListener,
					  public IRelayTVCameraManSink
{
public:
	static constexpr int MAX_FIXED_CAMERAS = 64;
	static constexpr int MAX_LIVE_PLAYERS = 32;

	~CQDTVDirector() override;

	// Game system.
	// Loads the relay events and listens to the server's events; false when
	// the listener cannot be added.
	bool Init() override;
	void Shutdown() override;
	// Collects the level's fixed cameras and starts shooting afresh.
	void LevelInitPostEntity() override;
	void FrameUpdatePostEntityThink() override;

	// IQDTVDirector.
	void SetRelayServer(IQDTVServer *pServer) override;
	IQDTVServer *GetRelayServer() override { return m_pRelayServer; }
	int GetDelayedTick() override;
	int GetViewEntity() override { return m_iViewEntity; }
	Vector GetViewOrigin() override { return m_vecViewOrigin; }
	bool AlwaysFalseQuery(int, int, int) override { return false; }
	void RecordEvent(int nTick, KeyValues *pEvent) override;
	float GetBroadcastDelay() override { return m_flBroadcastDelay; }
	bool HasRelayServer() override { return m_pRelayServer != nullptr; }

	// Every event the server hears is recorded while a relay server is attached.
	void FireGameEvent(IGameEvent *pEvent) override;

	// The camera-man's side: players may take the camera while a relay server
	// is attached, and their toggles are recorded as events.
	bool IsActive() override { return m_pRelayServer != nullptr; }
	void AddCameraManEvent(IGameEvent *pEvent, int tick) override { RecordEvent(tick, pEvent); }

	int GetBroadcastTick() const { return m_nBroadcastTick; }
	int GetNextShotTick() const { return m_nNextShotTick; }
	int GetCameraMan() const { return m_iCameraManIndex; }
	int GetFixedCameraCount() const { return m_nNumFixedCameras; }
	int RecordedEventCount() const { return static_cast<int>(m_EventHistory.size()); }

private:
	struct KeyValuesDestroyer
	{
		void operator()(KeyValues *pEvent) const;
	};
	using EventPtr = std::unique_ptr<KeyValues, KeyValuesDestroyer>;
	// Events by tick, those of one tick in the order they came.
	using EventHistory = std::multimap<int, EventPtr>;

	// qdtvdirector.cpp: the frame and the event history.
	void RefreshDelay();
	void DropEventsBefore(int nTick);
	void RemoveEventsFromHistory();

	// qdtvdirectorranking.cpp: what the live players and the cameras see.
	void CollectLivePlayers();
	void ScorePlayers();
	void ScoreCameras();
	CBasePlayer *LivePlayer(int i) const;

	// qdtvdirectorshots.cpp: the shot decisions.
	void ChooseNextShot();
	void FollowCameraMan();
	bool TryCameraManShot();
	KeyValues *PickEventOfInterest(int &nEventTick);
	void DrcCmd(KeyValues *pEvent, int nEventTick);
	void MakeRandomShot();
	void MakeBestCameraShot();
	void MakeChaseShot(CBasePlayer *pTarget, int offset, int distance, int fov, int theta, int phi, int inertia);
	void MakeDuelShot(CBasePlayer *pVictim, CBasePlayer *pAttacker);
	void MakeFixedShot(int nCameraIndex, int nTarget);
	// Sends the shot to the relay server and frees it.
	void Broadcast(KeyValues *pShot);

	IQDTVServer *m_pRelayServer = nullptr;
	float m_flBroadcastDelay = 30.0f;
	int m_nBroadcastTick = 0;
	int m_iViewEntity = 1;
	Vector m_vecViewOrigin{0.0f, 0.0f, 0.0f};
	int m_iCameraManIndex = 0;
	EHANDLE m_hRelayClient;
	int m_nNextShotTick = 0;
	int m_nNextAnalyzeTick = 0;
	int m_nNumFixedCameras = 0;
	EHANDLE m_hFixedCameras[MAX_FIXED_CAMERAS];
	EHANDLE m_hCameraTargets[MAX_FIXED_CAMERAS];
	int m_nNumLivePlayers = 0;
	EHANDLE m_hLivePlayers[MAX_LIVE_PLAYERS];
	EventHistory m_EventHistory;
};

// The library's director, added to the game systems at start-up.
CQDTVDirector &QDTVDirector();
