// IEngineSoundServer, "IEngineSoundServer003": the engine's sound output as the server
// sees it: sound files made ready by name, and sounds started and stopped on
// entities for the clients of a recipient filter.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

#define IENGINESOUNDSERVER_INTERFACE_VERSION "IEngineSoundServer003"

class IRecipientFilter;

class IEngineSoundServer
{
public:
	// False for an empty name or a full sound table.
	virtual bool PrecacheSound(const char *pszSample, bool bPreload = false) = 0;
	virtual bool IsSoundPrecached(const char *pszSample) = 0;
	// Starts reading a sound file ahead of its first use.
	virtual void PrefetchSound(const char *pszSample) = 0;

	// Starts a precached sound file on an entity's channel. The engine appends
	// the positions the sound started at to pOrigins when given.
	virtual void EmitSound(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSample,
						   float flVolume, int nSoundLevel, int nFlags, int nPitch, const Vector *pOrigin,
						   const Vector *pDirection, std::vector<Vector> *pOrigins, bool bUpdatePositions,
						   float flSoundTime, int nSpeakerEntity) = 0;
	// The same for a sentence of the sentence file, by its index.
	virtual void EmitSentenceByIndex(IRecipientFilter &filter, int nEntityIndex, int nChannel, int nSentenceIndex,
									 float flVolume, int nSoundLevel, int nFlags, int nPitch, const Vector *pOrigin,
									 const Vector *pDirection, std::vector<Vector> *pOrigins, bool bUpdatePositions,
									 float flSoundTime, int nSpeakerEntity) = 0;
	virtual void StopSound(int nEntityIndex, int nChannel, const char *pszSample) = 0;
	// Seconds the sound file plays (from its header); 0 when it cannot be read.
	virtual float GetSoundDuration(const char *pszSample) = 0;
	// The index of a sentence of the sentence file by its name (letter case
	// ignored); -1 when there is none of that name.
	virtual int LookupSentence(const char *pszName) = 0;
	// The gain 0..1 of a sound of the level (dB) heard at the distance.
	virtual float GetGainAtDistance(int nSoundLevel, float flDistance) = 0;
	// A sound placed at a point rather than on an entity's channel.
	virtual void EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszSample, float flVolume,
								  int nSoundLevel, int nFlags, int nPitch, float flSoundTime) = 0;

protected:
	~IEngineSoundServer() = default;
};
