// The entity's sound operations: every one goes through the sound emitter
// system, which resolves sound-script entries to their waves.
#include "dlls/effects/sound/sentences.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/ienginesoundserver.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

// Sends an entity's sound calls on to the sound emitter system, and asks the sound emitter or
// engine sound interface directly for lookups and raw waves. The short EmitSound builds a
// recipient filter from this entity and the sound name, then calls the overload that packs a name
// into EmitSoundParams, which in turn calls the overload that emits. Lookups that use the
// interface pointers test them first, so without an interface they return a fallback such as
// false, null or zero.
void CBaseEntity::EmitSound(const char *pszSoundName)
{
	PROFILE_SCOPE_IN_GROUP("CBaseEntity::EmitSound", "Unaccounted");
	CPASAttenuationFilter filter(this, pszSoundName);
	EmitSound(filter, entindex(), pszSoundName);
}

void CBaseEntity::StopSound(const char *pszSoundName)
{
	SoundEmitterSystem().StopSound(entindex(), pszSoundName);
}

void CBaseEntity::StopSound(int nEntityIndex, const char *pszSoundName)
{
	SoundEmitterSystem().StopSound(nEntityIndex, pszSoundName);
}

void CBaseEntity::StopSound(int nEntityIndex, int nChannel, const char *pszSoundName)
{
	SoundEmitterSystem().StopSound(nEntityIndex, nChannel, pszSoundName);
}

void CBaseEntity::EmitSound(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName,
							const Vector *pOrigin, float flSoundTime, float *pflDuration)
{
	// The struct carries the caller's own pointers, so pOrigin and pflDuration must stay valid
	// until the emit returns.
	EmitSoundParams params;
	params.m_pSoundName = pszSoundName;
	params.m_pOrigin = pOrigin;
	params.m_flSoundTime = flSoundTime;
	params.m_pflSoundDuration = pflDuration;
	// Set on this by-name path only; a caller that fills EmitSoundParams itself has its own value
	// passed on unchanged.
	params.m_bWarnOnDirectWave = true;
	EmitSound(filter, nEntityIndex, params);
}

void CBaseEntity::EmitSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params)
{
	PROFILE_SCOPE_IN_GROUP("CBaseEntity::EmitSound", "Unaccounted");
	SoundEmitterSystem().EmitSound(filter, nEntityIndex, params);
}

void CBaseEntity::EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszSoundName, int nFlags,
								   float flSoundTime, float *pflDuration)
{
	SoundEmitterSystem().EmitAmbientSound(nEntityIndex, origin, pszSoundName, 0.0f, SNDLVL_NORM, nFlags, 0,
										  flSoundTime, pflDuration);
}

bool CBaseEntity::GetParametersForSound(const char *pszSoundName, SoundScriptParameters_t &params)
{
	return SoundEmitterSystem().GetParametersForSound(pszSoundName, params);
}

bool CBaseEntity::GetParametersForSound(const char *pszSoundName, SoundScriptParameters_t &params,
										const char *pszActorModel)
{
	// Returns before params is touched, so the caller's struct keeps its old contents in this
	// case.
	if (!g_pSoundEmitter || !pszSoundName)
		return false;
	// The actor's model decides which gender's parameters are fetched; a null model is looked up
	// as an empty string.
	const int gender = g_pSoundEmitter->GetActorGender(pszActorModel ? pszActorModel : "");
	return g_pSoundEmitter->GetParametersForGender(pszSoundName, params, gender, false);
}

void CBaseEntity::PrefetchScriptSound(const char *pszSoundName)
{
	SoundEmitterSystem().PrefetchScriptSound(pszSoundName);
}

bool CBaseEntity::PrecacheSound(const char *pszWave)
{
	if (!g_pEngineSound || !pszWave)
		return false;
	// Both checks only warn and the precache still goes ahead. The late warning is skipped for a
	// wave that is already precached, so asking for it again stays quiet.
	if (!CSoundEmitterSystem::IsDirectPrecacheAllowed())
		Warning("Direct precache of %s\n", pszWave);
	if (!IsPrecacheAllowed() && !g_pEngineSound->IsSoundPrecached(pszWave))
		Warning("Late precache of %s\n", pszWave);
	return g_pEngineSound->PrecacheSound(pszWave, true);
}

void CBaseEntity::PrefetchSound(const char *pszWave)
{
	if (g_pEngineSound && pszWave)
		g_pEngineSound->PrefetchSound(pszWave);
}

int CBaseEntity::LookupSoundLevel(const char *pszSoundName)
{
	return g_pSoundEmitter && pszSoundName ? g_pSoundEmitter->LookupSoundLevel(pszSoundName) : SNDLVL_NORM;
}

const char *CBaseEntity::GetWaveFileForSound(const char *pszSoundName, const char *pszActorModel)
{
	return g_pSoundEmitter && pszSoundName
			   ? g_pSoundEmitter->GetWaveForActor(pszSoundName, pszActorModel ? pszActorModel : "")
			   : nullptr;
}

float CBaseEntity::GetSoundDuration(const char *pszSoundName, const char *pszActorModel)
{
	// The wave is resolved through UTIL_TranslateSoundName rather than GetWaveFileForSound. No
	// wave or no engine interface gives a duration of zero.
	const char *pszWave = SkipSoundChars(UTIL_TranslateSoundName(pszSoundName, pszActorModel));
	return g_pEngineSound && pszWave ? g_pEngineSound->GetSoundDuration(pszWave) : 0.0f;
}

void CBaseEntity::LookupScriptSoundForActor(const char *pszSoundName, char *pszBuffer, int nBufferSize) const
{
	if (!pszBuffer || nBufferSize <= 0)
		return;
	// Emptied before the lookup, so the caller reads a valid empty string when there is no emitter
	// or no name. The size check above guarantees room for this terminator.
	pszBuffer[0] = '\0';
	const char *pszModel = STRING(GetModelName());
	if (g_pSoundEmitter && pszSoundName)
		g_pSoundEmitter->GetNameForActor(pszModel ? pszModel : "", pszSoundName, pszBuffer, nBufferSize);
}
