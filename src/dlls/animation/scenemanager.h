// CSceneManager: the one keeper of the level's choreographed scenes. So far it
// holds the speech lines of scenes that no player could hear yet (restored
// scenes that spoke before the first client entered) and plays them when a
// client enters the game. No scene entities exist yet, so it keeps no scenes.
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <string>
#include <vector>

class CBaseEntity;
class CBasePlayer;

// A speech line waiting for a listener.
struct QueuedSceneSound
{
	EHANDLE m_hActor;
	std::string m_SoundName;
	int m_SoundLevel = 75;
	// Seconds into the line when it was queued.
	float m_flTimeOffset = 0.0f;
};

class CSceneManager
{
public:
	void QueueSceneSound(CBaseEntity *pActor, const char *pszSoundName, int soundLevel, float flTimeOffset);
	// Plays every queued line whose actor is still there and that is at most
	// 10 s old, from the point it had reached; then the queue is empty.
	void FlushQueuedSounds();
	int QueuedCount() const { return static_cast<int>(m_QueuedSounds.size()); }

private:
	std::vector<QueuedSceneSound> m_QueuedSounds;
};

CSceneManager &GetSceneManager();
// A client entered the game: the lines waiting for a listener play now.
void FlushQueuedSceneSounds(CBasePlayer *pPlayer);
