// IQSoundEmitter, "QSoundEmitter001": the engine's reader of the game's
// sound scripts, whose entries give symbolic sound names their wave files and
// parameters. Entries are numbered from 0 in the reader's order.
#pragma once

#include "ostrum1/interface/interface.h"

#include <vector>

#define QSOUNDEMITTER_INTERFACE_VERSION "QSoundEmitter001"

// What one sound-script entry plays: its channel, volume, pitch in percent,
// sound level, start delay and the wave chosen for this emission.
struct SoundScriptParameters_t
{
	int m_nChannel = 0;
	float m_flVolume = 1.0f;
	int m_nPitch = 100;
	int m_SoundLevel = 75;
	int m_nDelayMsec = 0;
	// Heard only by the player that owns the entity playing it.
	bool m_bPlayToOwnerOnly = false;
	char m_szWave[260] = {};
};

// The gender of an actor model; an entry's waves may name it as "$gender".
enum SoundActorGender_t
{
	SOUND_GENDER_NONE = 0,
	SOUND_GENDER_MALE,
	SOUND_GENDER_FEMALE,
};

// What the game reads of one entry's record: its channel, whether it is made
// ready at every level start (the entry's "precache" key) and its waves, as
// handles whose file names GetWaveNameForHandle gives.
struct SoundScriptEntry_t
{
	int m_nChannel = 0;
	bool m_bPrecacheAtLevelStart = false;
	std::vector<int> m_WaveHandles;
};

class IQSoundEmitter
{
public:
	// Connects the reader to the engine's services and loads the sound scripts;
	// false when it cannot start.
	virtual bool Init(InterfaceFactory engineFactory) = 0;
	virtual void Shutdown() = 0;

	// A checksum of the loaded sound scripts; caches built from them compare it.
	virtual unsigned int GetSoundScriptsChecksum() = 0;
	// The entry of a name, -1 when there is none.
	virtual int GetSoundIndex(const char *pszName) = 0;
	virtual bool IsValidIndex(int nIndex) = 0;
	// Null for an index without an entry.
	virtual const char *GetSoundName(int nIndex) = 0;
	// The entry's parameters with one of its waves picked at random; false when
	// no entry has that name.
	virtual bool GetParametersForSound(const char *pszName, SoundScriptParameters_t &params) = 0;
	// The waves an entry may play, for precaching: 0 and null outside the entry's range.
	virtual int GetWaveCount(int nIndex) = 0;
	virtual const char *GetWaveName(int nIndex, int nWave) = 0;

	// Iteration over every entry in the reader's order: from the first index,
	// the next of each, until the invalid index.
	virtual int GetSoundCount() = 0;
	virtual int GetFirstSoundIndex() = 0;
	virtual int GetNextSoundIndex(int nIndex) = 0;
	virtual int GetInvalidSoundIndex() = 0;
	// The script file that defines the entry; null for an index without one.
	virtual const char *GetSourceFileForSound(int nIndex) = 0;
	// Null for an index without an entry.
	virtual const SoundScriptEntry_t *GetEntryForIndex(int nIndex) = 0;
	virtual const char *GetWaveNameForHandle(int nHandle) = 0;
	// The entry's parameters for an actor of the gender; an emission (being
	// emitted) also counts as the entry last playing its wave.
	virtual bool GetParametersForGender(const char *pszName, SoundScriptParameters_t &params, int nGender,
										bool bIsBeingEmitted) = 0;
	// The gender of an actor model's name ("" for none).
	virtual int GetActorGender(const char *pszModelName) = 0;
	// The entry's first wave as the actor of the model (or of the gender) plays
	// it; null when the entry has none.
	virtual const char *GetWaveForActor(const char *pszName, const char *pszModelName) = 0;
	virtual const char *GetWaveForGender(const char *pszName, int nGender) = 0;
	// The entry's sound level; SNDLVL_NORM (75) for a name without an entry.
	virtual int LookupSoundLevel(const char *pszName) = 0;
	// The number of waves the entries name that the game directory lacks; a
	// verbose count prints each one.
	virtual int CountMissingWaveFiles(bool bVerbose) = 0;
	// The name as the actor of the model says it, written into the buffer,
	// which is returned.
	virtual const char *GetNameForActor(const char *pszModelName, const char *pszName, char *pszBuffer,
										int nBufferSize) = 0;

protected:
	~IQSoundEmitter() = default;
};
