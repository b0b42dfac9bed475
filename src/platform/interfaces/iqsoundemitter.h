// IQSoundEmitter, "QSoundEmitter001": the engine's reader of the game's
// sound scripts, whose entries give symbolic sound names their wave files and
// parameters. Entries are numbered from 0 in the reader's order.
#pragma once

#include "ostrum1/interface/interface.h"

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

protected:
	~IQSoundEmitter() = default;
};
