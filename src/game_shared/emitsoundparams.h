// EmitSoundParams: the parameters of one sound emission, filled on the caller's
// stack and handed with a recipient filter to the sound emission service. A
// sound-script entry plays with its own channel, volume, pitch and level unless
// the flags say to take the record's volume or pitch.
#pragma once

#include "game_shared/soundchannels.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/vector.h"

#include <cstring>

// Engine sound flags the record's own fields answer to.
enum
{
	// Take m_flVolume over the sound script's volume.
	SND_CHANGE_VOL = 0x1,
	// Take m_nPitch over the sound script's pitch.
	SND_CHANGE_PITCH = 0x2
};

// Pitch in percent that leaves a sound unchanged.
constexpr int PITCH_NORM = 100;
// Sound level in decibels of an ordinary sound.
constexpr int SNDLVL_NORM = 75;

struct EmitSoundParams
{
	EmitSoundParams() = default;
	~EmitSoundParams() { m_SoundOrigins.Purge(); }

	// A close caption goes with the sound only while neither the volume nor the
	// pitch of the script is overridden.
	bool ShouldEmitCloseCaption() const
	{
		return m_bEmitCloseCaption && (m_nFlags & (SND_CHANGE_VOL | SND_CHANGE_PITCH)) == 0;
	}
	// A raw sound (a wave or mp3 file, or a sentence "!name") rather than a
	// sound-script entry; its channel, volume and level go to the engine as they are.
	bool IsRawSound() const
	{
		return m_pSoundName && (m_pSoundName[0] == '!' || strstr(m_pSoundName, ".wav") ||
								strstr(m_pSoundName, ".mp3"));
	}

	int m_nChannel = 0;
	// Not owned; must outlive the emission.
	const char *m_pSoundName = nullptr;
	float m_flVolume = 1.0f;
	int m_SoundLevel = 0;
	int m_nFlags = 0;
	int m_nPitch = PITCH_NORM;
	// Null places the sound at the emitting entity.
	const Vector *m_pOrigin = nullptr;
	// Absolute game time to start at; 0 starts now.
	float m_flSoundTime = 0.0f;
	// When set, receives the length of the wave actually chosen.
	float *m_pflSoundDuration = nullptr;
	bool m_bEmitCloseCaption = true;
	bool m_bWarnOnMissingCaption = false;
	bool m_bWarnOnDirectWave = false;
	// The entity index of a relaying speaker; -1 for none.
	int m_nSpeakerEntity = -1;
	// Filled by the engine with where the sound actually started.
	CUtlVector<Vector> m_SoundOrigins;
};
