// IEngineSoundClient, "IEngineSoundClient003": sounds the client library
// starts itself (client effects, the HUD, ambient sounds).
#pragma once

#include "ostrum1/mathlib/vector.h"

class IRecipientFilter;

#define IENGINESOUNDCLIENT_INTERFACE_VERSION "IEngineSoundClient003"

class IEngineSoundClient
{
public:
	virtual bool PrecacheSound(const char *pszSample, bool bPreload = false) = 0;
	virtual bool IsSoundPrecached(const char *pszSample) = 0;
	// Starts reading a sound file ahead of its first use.
	virtual void PrefetchSound(const char *pszSample) = 0;
	// Seconds the sound file plays; 0 when it cannot be read.
	virtual float GetSoundDuration(const char *pszSample) = 0;
	// Starts a sound on an entity's channel; pOrigin null: at the entity. The
	// sound time is the game time to start at (0: now); the speaker is the
	// entity that speaks it (-1: none).
	virtual void EmitSound(int nEntityIndex, int nChannel, const char *pszSample, float flVolume, int nSoundLevel,
						   int nFlags, int nPitch, const Vector *pOrigin, float flSoundTime, int nSpeakerEntity) = 0;
	// A sound of the listener's own, without a place; the flags and the sound
	// time as for an entity's sound.
	virtual void EmitAmbientSound(const char *pszSample, float flVolume, int nPitch, int nFlags,
								  float flSoundTime) = 0;
	virtual void StopSound(int nEntityIndex, int nChannel, const char *pszSample) = 0;
	// The room effect preset the filter's listeners hear the world through.
	virtual void SetRoomType(IRecipientFilter &filter, int nRoomType) = 0;
	// The effect preset on the listener's own hearing; a fast reset drops the old one at once.
	virtual void SetPlayerDSP(IRecipientFilter &filter, int nPreset, bool bFastReset) = 0;

protected:
	~IEngineSoundClient() = default;
};
