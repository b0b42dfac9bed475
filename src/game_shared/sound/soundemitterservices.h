// The library services the sound emitter stands on, each answered by the
// server's or the client's own code, so that one emitter serves both
// libraries: the script reader, the engine's sound service, the microphones
// (server only) and the gender of an emitting entity's model.
#pragma once

#include "interfaces/iqsoundemitter.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class IRecipientFilter;

// The library's sound-script reader; null before start-up.
IQSoundEmitter *SoundEmitterScripts();
// The gender of the model of the entity of the index (a missing one counts as
// the world's on the server); none without an entity.
int SoundEmitterEntityGender(int nEntityIndex);
// True when a routing microphone swallows the sound (never on the client).
bool SoundEmitterOfferToMicrophones(int nEntityIndex, const char *pszWave, int soundLevel, float flVolume,
									int nFlags, int nPitch, const Vector *pOrigin, float flSoundTime,
									std::vector<Vector> &origins);
void SoundEmitterEngineEmit(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSample,
							float flVolume, int soundLevel, int nFlags, int nPitch, const Vector *pOrigin,
							std::vector<Vector> &origins, float flSoundTime, int nSpeakerEntity);
void SoundEmitterEngineEmitAmbient(int nEntityIndex, const Vector &origin, const char *pszSample, float flVolume,
								   int soundLevel, int nFlags, int nPitch, float flSoundTime);
// Seconds of the sample; 0 when the engine cannot tell.
float SoundEmitterEngineDuration(const char *pszSample);
bool SoundEmitterEnginePrecache(const char *pszSample);
// A wave of an entry (or a raw name) through the entity's precache on the
// server, which warns of direct and late precaches; straight to the engine on
// the client.
void SoundEmitterPrecacheWave(const char *pszWave);
bool SoundEmitterEngineIsPrecached(const char *pszSample);
void SoundEmitterEnginePrefetch(const char *pszSample);
// The sentence index of a sentence reference ("!name"); -1 when there is none.
int SoundEmitterSentenceIndex(const char *pszName);
// The caption of an ambient sound, reliably to every player (the local one on
// the client), not from a player and without a range.
void SoundEmitterCaptionToEveryone(int nEntityIndex, const char *pszToken, float duration);
// "(sv)" or "(cl)".
const char *SoundEmitterTracePrefix();
