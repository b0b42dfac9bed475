/*
 * Answers the emitter's requests for script data, engine sound, microphones, model gender and
 * captions, with CLIENT_DLL choosing between two bodies where the libraries differ. Calls made
 * directly on the engine's sound service test its pointer first, so without it they do nothing or
 * answer 0 or false. No state is kept here. The emit paths differ in how they use the filter and
 * origin list: the server hands both to the engine, while the client uses the filter as a gate and
 * fills the list itself.
 */
#include "game_shared/sound/soundemitterservices.h"

#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/irecipientfilter.h"
#include "interfaces/string_t.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/iqengineclient.h"
#else
#include "dlls/effects/sound/envmicrophone.h"
#include "dlls/effects/sound/sentences.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/ienginesoundserver.h"
#endif

IQSoundEmitter *SoundEmitterScripts()
{
	return g_pSoundEmitter;
}

float SoundEmitterEngineDuration(const char *pszSample)
{
	// A missing service and a null sample both give 0, so a caller can't read 0 as proof of an
	// empty sound.
	return g_pEngineSound && pszSample ? g_pEngineSound->GetSoundDuration(pszSample) : 0.0f;
}

bool SoundEmitterEnginePrecache(const char *pszSample)
{
	return g_pEngineSound && g_pEngineSound->PrecacheSound(pszSample, true);
}

bool SoundEmitterEngineIsPrecached(const char *pszSample)
{
	// False can also mean that there is no sound service, not just that the sample has yet to be
	// precached.
	return g_pEngineSound && g_pEngineSound->IsSoundPrecached(pszSample);
}

void SoundEmitterEnginePrefetch(const char *pszSample)
{
	if (g_pEngineSound)
		g_pEngineSound->PrefetchSound(pszSample);
}

#ifdef CLIENT_DLL
int SoundEmitterEntityGender(int nEntityIndex)
{
	const C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(nEntityIndex);
	if (!pEntity || !g_pSoundEmitter)
		return SOUND_GENDER_NONE;
	const char *pszModel = STRING(pEntity->GetModelName());
	// A null model name becomes "", so the reader is handed a real string in either case.
	return g_pSoundEmitter->GetActorGender(pszModel ? pszModel : "");
}

bool SoundEmitterOfferToMicrophones(int, const char *, int, float, int, int, const Vector *, float,
									std::vector<Vector> &)
{
	// False sends the emitter on to its normal engine path, with the origin list untouched.
	return false;
}

void SoundEmitterEngineEmit(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSample,
							float flVolume, int soundLevel, int nFlags, int nPitch, const Vector *pOrigin,
							std::vector<Vector> &origins, float flSoundTime, int nSpeakerEntity)
{
	// The client's engine call takes no filter, so an empty one has to be stopped here; otherwise
	// the sound would play although the filter names nobody.
	if (!g_pEngineSound || filter.GetRecipientCount() == 0)
		return;
	g_pEngineSound->EmitSound(nEntityIndex, nChannel, pszSample, flVolume, soundLevel, nFlags, nPitch, pOrigin,
							  flSoundTime, nSpeakerEntity);
	// The engine call above has no list to report positions through, so the given origin is
	// recorded as the start position. A null origin adds nothing.
	if (pOrigin)
		origins.push_back(*pOrigin);
}

// The client's ambient sounds have no entity, place or level.
void SoundEmitterEngineEmitAmbient(int, const Vector &, const char *pszSample, float flVolume, int, int nFlags,
								   int nPitch, float flSoundTime)
{
	if (g_pEngineSound)
		g_pEngineSound->EmitAmbientSound(pszSample, flVolume, nPitch, nFlags, flSoundTime);
}

void SoundEmitterPrecacheWave(const char *pszWave)
{
	SoundEmitterEnginePrecache(pszWave);
}

int SoundEmitterSentenceIndex(const char *pszName)
{
	if (!g_pEngineClient || !pszName || !*pszName)
		return -1;
	// The leading character is dropped unchecked, so "!HELLO" is looked up as "HELLO". The
	// empty-name test above keeps this step from passing the terminator.
	return g_pEngineClient->SentenceIndexFromName(pszName + 1);
}

void SoundEmitterCaptionToEveryone(int nEntityIndex, const char *pszToken, float duration)
{
	// The local-player filter serves as everyone here, and the empty origin list gives the caption
	// no position.
	CLocalPlayerFilter filter;
	filter.MakeReliable();
	SoundEmitterSystem().SendCloseCaption(filter, nEntityIndex, false, pszToken, CUtlVector<Vector>(), duration,
										  false);
}

const char *SoundEmitterTracePrefix()
{
	return "(cl)";
}
#else
int SoundEmitterEntityGender(int nEntityIndex)
{
	const CBaseEntity *pEntity = EntityFromEdictIndex(nEntityIndex);
	// An index without an entity takes the model of entity 0; if that is missing too, the gender
	// is none.
	if (!pEntity)
		pEntity = EntityFromEdictIndex(0);
	if (!pEntity || !g_pSoundEmitter)
		return SOUND_GENDER_NONE;
	const char *pszModel = STRING(pEntity->GetModelName());
	return g_pSoundEmitter->GetActorGender(pszModel ? pszModel : "");
}

bool SoundEmitterOfferToMicrophones(int nEntityIndex, const char *pszWave, int soundLevel, float flVolume,
									int nFlags, int nPitch, const Vector *pOrigin, float flSoundTime,
									std::vector<Vector> &origins)
{
	return CEnvMicrophone::OnSoundPlayed(nEntityIndex, pszWave, soundLevel, flVolume, nFlags, nPitch, pOrigin,
										 flSoundTime, origins);
}

void SoundEmitterEngineEmit(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSample,
							float flVolume, int soundLevel, int nFlags, int nPitch, const Vector *pOrigin,
							std::vector<Vector> &origins, float flSoundTime, int nSpeakerEntity)
{
	// The filter goes to the engine whole, so no recipient count is tested here. The engine also
	// gets the address of the origin list, which the emitter copies back to its caller.
	if (g_pEngineSound)
		g_pEngineSound->EmitSound(filter, nEntityIndex, nChannel, pszSample, flVolume, soundLevel, nFlags, nPitch,
								  pOrigin, nullptr, &origins, true, flSoundTime, nSpeakerEntity);
}

void SoundEmitterEngineEmitAmbient(int nEntityIndex, const Vector &origin, const char *pszSample, float flVolume,
								   int soundLevel, int nFlags, int nPitch, float flSoundTime)
{
	if (g_pEngineSound)
		g_pEngineSound->EmitAmbientSound(nEntityIndex, origin, pszSample, flVolume, soundLevel, nFlags, nPitch,
										 flSoundTime);
}

void SoundEmitterPrecacheWave(const char *pszWave)
{
	// The emitter calls this with its direct-precache permission raised, which marks the wave as
	// reached through an entry or a raw name.
	CBaseEntity::PrecacheSound(pszWave);
}

int SoundEmitterSentenceIndex(const char *pszName)
{
	// The whole reference goes in, its leading "!" included, whereas the client's version strips
	// it first.
	return UTIL_SentenceIndexFromName(pszName);
}

void SoundEmitterCaptionToEveryone(int nEntityIndex, const char *pszToken, float duration)
{
	CRecipientFilter filter;
	filter.AddAllPlayers();
	filter.MakeReliable();
	SoundEmitterSystem().SendCloseCaption(filter, nEntityIndex, false, pszToken, CUtlVector<Vector>(), duration,
										  false);
}

const char *SoundEmitterTracePrefix()
{
	return "(sv)";
}
#endif
