// CEngineSoundServer: the host's "IEngineSoundServer003". There is no sound
// output headlessly: the sound files the server precaches are kept in a table and
// every sound started or stopped is written to a log the host prints on request,
// which keeps the newest MAX_LOGGED_SOUNDS.
#pragma once

#include "engine/services/boundedqueue.h"
#include "engine/services/precachetable.h"
#include "interfaces/ienginesoundserver.h"

#include <string>
#include <vector>

class IQFileSystem;

struct SoundLogEntry_t
{
	bool m_bStop;
	// The sound file, or "!<name>" for a sentence ("!<index>" when the index names none).
	std::string m_Sample;
	// The sound-script entry that picked the sound file, "" for a raw sound.
	std::string m_Entry;
	int m_nEntityIndex;
	int m_nChannel;
	float m_flVolume;
	int m_nSoundLevel;
	int m_nFlags;
	int m_nPitch;
	bool m_bHasOrigin;
	Vector m_vecOrigin;
	std::vector<int> m_Recipients;
	// The game time to start at; 0 for now.
	float m_flSoundTime = 0.0f;
	// Started or stopped by the client library itself.
	bool m_bClient = false;
	// The server's tick when it was started or stopped.
	int m_nTick = 0;
};

class CEngineSoundServer : public IEngineSoundServer
{
public:
	static constexpr size_t MAX_LOGGED_SOUNDS = 1024;

	CEngineSoundServer();

	bool PrecacheSound(const char *pszSample, bool bPreload = false) override;
	bool IsSoundPrecached(const char *pszSample) override;
	// Nothing to read ahead headlessly; the name is only checked to be precached.
	void PrefetchSound(const char *pszSample) override;
	void EmitSound(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSample, float flVolume,
				   int nSoundLevel, int nFlags, int nPitch, const Vector *pOrigin, const Vector *pDirection,
				   std::vector<Vector> *pOrigins, bool bUpdatePositions, float flSoundTime,
				   int nSpeakerEntity) override;
	void EmitSentenceByIndex(IRecipientFilter &filter, int nEntityIndex, int nChannel, int nSentenceIndex,
							 float flVolume, int nSoundLevel, int nFlags, int nPitch, const Vector *pOrigin,
							 const Vector *pDirection, std::vector<Vector> *pOrigins, bool bUpdatePositions,
							 float flSoundTime, int nSpeakerEntity) override;
	void StopSound(int nEntityIndex, int nChannel, const char *pszSample) override;
	// Read from the wave file's header under "sound/"; 0 when there is no such
	// file or no game directory.
	float GetSoundDuration(const char *pszSample) override;
	// The game directory the wave files are read from.
	void SetFileSystem(IQFileSystem *pFileSystem);
	// The engine server's sentences, which the game loads through it.
	int LookupSentence(const char *pszName) override;
	// Level 0 is heard everywhere at full gain. Otherwise the sound is at full
	// gain within REFERENCE_DISTANCE units and its amplitude falls with
	// distance beyond (gain = REFERENCE_DISTANCE / distance, 6 dB for each
	// doubling), until the level heard, the sound's level less that fall, drops
	// below 0 dB: then the gain is 0.
	float GetGainAtDistance(int nSoundLevel, float flDistance) override;
	// Logged like an entity's sound, with the point as its origin and every
	// client as recipient; with AMBIENT_STOP_FLAG logged as a stop on channel 0.
	void EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszSample, float flVolume,
						  int nSoundLevel, int nFlags, int nPitch, float flSoundTime) override;
	static constexpr float REFERENCE_DISTANCE = 36.0f;
	// The sound flag that stops the named sound rather than starting it.
	static constexpr int AMBIENT_STOP_FLAG = 0x4;

	const std::deque<SoundLogEntry_t> &Log() const { return m_Log.Entries(); }
	// Forgets the logged sounds.
	void ClearLog() { m_Log.Clear(); }
	// One console line per logged sound, oldest first.
	void PrintLog() const;
	// A sound the client library started or stopped, logged with the server's.
	void LogClientSound(SoundLogEntry_t entry);

private:
	void LogEmit(IRecipientFilter &filter, int nEntityIndex, int nChannel, const std::string &sample, float flVolume,
				 int nSoundLevel, int nFlags, int nPitch, const Vector *pOrigin, std::vector<Vector> *pOrigins,
				 float flSoundTime);

	IQFileSystem *m_pFileSystem = nullptr;
	CPrecacheTable m_Sounds;
	CBoundedQueue<SoundLogEntry_t> m_Log{"Sound log", MAX_LOGGED_SOUNDS};
};

CEngineSoundServer &EngineSoundServer();
