// IEngineSoundClient, "IEngineSoundClient003": sounds the client library
// starts itself (client effects, the HUD, ambient sounds).
#pragma once

#include "ostrum1/mathlib/vector.h"

#define IENGINESOUNDCLIENT_INTERFACE_VERSION "IEngineSoundClient003"

class IEngineSoundClient
{
public:
	virtual bool PrecacheSound(const char *pszSample, bool bPreload = false) = 0;
	virtual bool IsSoundPrecached(const char *pszSample) = 0;
	// Starts a sound on an entity's channel; pOrigin null: at the entity.
	virtual void EmitSound(int nEntityIndex, int nChannel, const char *pszSample, float flVolume, int nSoundLevel,
						   int nFlags, int nPitch, const Vector *pOrigin) = 0;
	// A sound of the listener's own, without a place.
	virtual void EmitAmbientSound(const char *pszSample, float flVolume, int nPitch) = 0;
	virtual void StopSound(int nEntityIndex, int nChannel, const char *pszSample) = 0;

protected:
	~IEngineSoundClient() = default;
};
