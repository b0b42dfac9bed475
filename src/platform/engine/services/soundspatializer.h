// CSoundSpatializer: where the host's sound system hears the local client's
// sounds from. A sound started on an entity for the local client (by the
// server, or by the client library itself) waits for the client's next frame;
// then the client entity of that index is asked, through its spatialisation
// hook, for the sound's origin, angles and radius, with the listener at the
// local player. The answers are kept (the newest MAX_PLACEMENTS) and, with
// "snd_spatial_trace 1", printed.
#pragma once

#include "engine/services/boundedqueue.h"
#include "ostrum1/mathlib/vector.h"

#include <deque>
#include <string>

class IClientEntityList;
class CHostConsole;

// How a sound's entity answered.
enum SoundPlacement_t
{
	// The entity filled in where it is heard from.
	SOUND_PLACED = 0,
	// The client has no entity of that index: the sound keeps its own origin.
	SOUND_NO_ENTITY,
	// The entity has no placement to give (it is dormant): the sound keeps its own origin.
	SOUND_NOT_PLACED
};

struct SoundPlacementRecord_t
{
	std::string m_Sample;
	int m_nEntityIndex = 0;
	int m_nChannel = 0;
	SoundPlacement_t m_nPlacement = SOUND_PLACED;
	Vector m_vecOrigin{0, 0, 0};
	QAngle m_angAngles{0, 0, 0};
	float m_flRadius = 0.0f;
};

class CSoundSpatializer
{
public:
	static constexpr size_t MAX_WAITING = 1024;
	static constexpr size_t MAX_PLACEMENTS = 1024;

	// The client's entities the sounds are placed by; null while no client runs.
	void SetClientEntities(IClientEntityList *pEntityList, int nLocalPlayer);
	// Registers "snd_spatial_trace".
	void RegisterCommands(CHostConsole &console);

	// A sound the local client hears starts on an entity; pOrigin is its own
	// origin, if it has one. Ignored while no client runs.
	void SoundStarted(const std::string &sample, int nEntityIndex, int nChannel, const Vector *pOrigin);
	// Places every waiting sound (run once per client frame).
	void PlaceWaitingSounds();
	// Forgets the waiting sounds (the level ended).
	void DiscardWaiting() { m_Waiting.Clear(); }

	const std::deque<SoundPlacementRecord_t> &Placements() const { return m_Placements; }

private:
	struct WaitingSound_t
	{
		std::string m_Sample;
		int m_nEntityIndex;
		int m_nChannel;
		Vector m_vecOrigin;
	};
	SoundPlacementRecord_t Place(const WaitingSound_t &sound, const Vector &listenerOrigin);

	IClientEntityList *m_pEntityList = nullptr;
	int m_nLocalPlayer = 0;
	bool m_bTrace = false;
	CBoundedQueue<WaitingSound_t> m_Waiting{"Sounds waiting for placement", MAX_WAITING};
	// The newest answers; older ones go without notice, as every sound makes one.
	std::deque<SoundPlacementRecord_t> m_Placements;
};

CSoundSpatializer &SoundSpatializer();
